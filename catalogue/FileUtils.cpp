/*
 * Turns a video's local name into its folder and file below the persistent data folder, and
 * writes, sets aside, deletes and tidies what is stored there. The name is checked in
 * GetVideoFolderPath; a refused one travels on as an empty path, which PrepareVideoFolder turns
 * into a failure before anything is written. The built-in resources take a separate path:
 * GetAllAssets goes through LoadAll, which lists a folder and loads each entry with the matching
 * GetAsset.
 */
#include "catalogue/FileUtils.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/store/Files.h"
#include "engine/store/Resources.h"

namespace kesto {

using engine::Files;
using engine::Log;
using engine::ResourceKind;
using engine::Resources;

namespace {

constexpr char SEPARATOR = std::filesystem::path::preferred_separator;

// The local name comes from the catalogue; it names a folder and a file inside the storage
// folder, so it must be one plain path segment.
bool IsPlainFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The length 3 keeps the NUL in the set; without it the string would end after the backslash.
    // So "a/b" is refused while "a..b" passes.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// Adds a loaded resource to a folder's list; a failed load is left out.
void Keep(std::vector<engine::Sprite>& all, std::optional<engine::Sprite> sprite) {
    if (sprite) all.push_back(std::move(*sprite));
}
void Keep(std::vector<engine::AudioClipPtr>& all, engine::AudioClipPtr clip) {
    if (clip) all.push_back(std::move(clip));
}
void Keep(std::vector<std::string>& all, std::optional<std::string> text) {
    if (text) all.push_back(std::move(*text));
}

// The Keep overloads must stay above this template: argument-dependent lookup does not search
// their namespace for these element types, so later ones would not be found.
template <typename T>
std::vector<typename Asset<T>::Element> LoadAll(std::string_view folder, ResourceKind kind) {
    std::vector<typename Asset<T>::Element> assets;
    for (const auto& path : Resources::ListFolder(folder, kind)) Keep(assets, FileUtils::GetAsset<T>(path));
    return assets;
}

}  // namespace

std::string FileUtils::GetVideoFolderPath(IMedia& media) {
    const std::string name = media.GetMediaDownlaodedName();
    if (!IsPlainFileName(name)) {
        Log::Error("Not a usable local name for a video: \"" + name + "\"");
        return {};
    }
    return engine::Application::PersistentDataPath() + SEPARATOR + VIDEO_FOLDER + SEPARATOR + name;
}

std::string FileUtils::GetVideoFilePath(IMedia& media) { return GetVideoFilePath(media, media.GetMediaExtension()); }

std::string FileUtils::GetVideoFilePath(IMedia& media, const std::string& ext) {
    const std::string folder = GetVideoFolderPath(media);
    // Without this, a refused name would be joined to an empty folder and give a path at the file
    // system's root.
    if (folder.empty()) return {};
    return folder + SEPARATOR + media.GetMediaDownlaodedName() + ext;
}

engine::Result<> FileUtils::WriteFile(IMedia& media, const std::string& name, std::span<const std::uint8_t> bytes) {
    return WriteFile(GetVideoFolderPath(media), name, bytes);
}

engine::Result<> FileUtils::PrepareVideoFolder(const std::string& folder, const std::string& name) {
    if (folder.empty()) return engine::Failure{"Could not write " + name + ": the video has no usable folder"};
    if (!Files::IsDirectory(folder)) return Files::CreateDirectories(folder);
    return {};
}

engine::Result<> FileUtils::WriteFile(const std::string& folder, const std::string& name,
                                      std::span<const std::uint8_t> bytes) {
    engine::Result<> written = PrepareVideoFolder(folder, name);
    // Skipped when the folder could not be made. `name` is already a full path and is not joined
    // to `folder`. Either failure lands in `written`, so one log line covers both.
    if (written) written = Files::WriteAllBytes(name, bytes);
    if (!written) Log::Error(written.Error());
    return written;
}

engine::Result<> FileUtils::SetAside(const std::string& path) {
    std::error_code error;
    // After this "story.mp4" is "story.mp4.unplayable", a name GetVideoFilePath does not give for
    // ".mp4". The error_code overload reports a failure instead of throwing.
    std::filesystem::rename(path, path + UNPLAYABLE_SUFFIX, error);
    if (error) return engine::Failure{"could not set " + path + " aside: " + error.message()};
    return {};
}

void FileUtils::RemoveStaleTemporaries() {
    const std::filesystem::path storage =
        std::filesystem::path(engine::Application::PersistentDataPath()) / VIDEO_FOLDER;
    std::error_code error;
    // A missing storage folder sets `error` in the constructor, so the body never runs. Only
    // direct subfolders, one per video, are visited.
    for (std::filesystem::directory_iterator it(storage, error), end; !error && it != end; it.increment(error)) {
        if (!it->is_directory(error)) continue;
        for (const auto& removed : Files::RemoveStaleTemporaries(it->path())) {
            Log::Info("Removed the temporary file of an unfinished download: " + removed.string());
        }
    }
}

void FileUtils::DeleteFolder(const std::string& path) {
    if (!Files::IsDirectory(path)) {
        Log::Info("Folder Not Found: " + path);
        return;
    }
    const std::string error = Files::DeleteDirectory(path).Error();
    if (!error.empty()) Log::Error(error);
}

std::string FileUtils::GetExtension(const std::string& mediaFileUrl) {
    const std::size_t segment = mediaFileUrl.rfind('/');
    const std::size_t dot = mediaFileUrl.rfind('.');
    // A dot before the last slash belongs to a folder: in "v1.2/story" the last dot is at 2 and
    // the slash at 4, so the result is empty.
    if (dot == std::string::npos || (segment != std::string::npos && dot < segment)) return {};
    return mediaFileUrl.substr(dot);
}

template <>
Asset<engine::Sprite>::Type FileUtils::GetAsset<engine::Sprite>(std::string_view filePath) {
    return Resources::LoadSprite(filePath);
}

template <>
Asset<engine::AudioClip>::Type FileUtils::GetAsset<engine::AudioClip>(std::string_view filePath) {
    const auto file = Resources::FindFile(filePath, ResourceKind::Audio);
    // The null clip is what Keep leaves out when a whole folder is loaded.
    if (!file) return nullptr;
    return engine::AudioClip::LoadFile(*file);
}

template <>
Asset<std::string>::Type FileUtils::GetAsset<std::string>(std::string_view filePath) {
    return Resources::LoadText(filePath);
}

template <>
std::vector<engine::Sprite> FileUtils::GetAllAssets<engine::Sprite>(std::string_view filePath) {
    return LoadAll<engine::Sprite>(filePath, ResourceKind::Picture);
}

template <>
std::vector<engine::AudioClipPtr> FileUtils::GetAllAssets<engine::AudioClip>(std::string_view filePath) {
    return LoadAll<engine::AudioClip>(filePath, ResourceKind::Audio);
}

template <>
std::vector<std::string> FileUtils::GetAllAssets<std::string>(std::string_view filePath) {
    return LoadAll<std::string>(filePath, ResourceKind::Text);
}

}  // namespace kesto

/*
 * Turns a resource path into a file under the root folder and loads it. UnderRoot anchors the
 * path, FindFile tries the kind's extensions in turn, and the loaders pass the file found to a
 * reader or a cache. The folder loaders first list paths and then load each one like a single
 * resource, so both ways choose the same file. The root is shared state behind a mutex, because
 * the worker of LoadPictureAsync needs it too.
 */
#include "engine/store/Resources.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/core/BackgroundWorker.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/media/AudioClipCache.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/PictureCache.h"
#include "engine/store/Files.h"

namespace kesto::engine {

namespace fs = std::filesystem;

namespace {

struct ResourcesState {
    std::mutex mutex;
    // Empty until SetRoot fills it or Root() first needs it; UseDefaultRoot empties it again.
    std::optional<fs::path> root;
};

ResourcesState& State() {
    static ResourcesState state;
    return state;
}

BackgroundWorker& Worker() {
    static BackgroundWorker worker(BackgroundWorker::FrameHold::UntilDone);
    return worker;
}

// The extensions a kind may carry, best first; "" is a file without extension.
std::vector<std::string_view> ExtensionsOf(ResourceKind kind) {
    switch (kind) {
        case ResourceKind::Picture: return {".png", ".jpg", ".jpeg"};
        case ResourceKind::Text: return {".json", ".txt", ""};
        case ResourceKind::Audio: return {".wav", ".ogg"};
    }
    return {};
}

// The comparison is case-sensitive, so "play.PNG" is no picture; a name without a dot has the
// extension "" and counts as text.
bool IsOfKind(const fs::path& file, ResourceKind kind) {
    const auto extensions = ExtensionsOf(kind);
    const std::string extension = file.extension().string();
    return std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

fs::path DefaultRoot() {
    std::error_code error;
    // On Linux this link names the running program, so the lookup does not depend on the working
    // directory.
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        fs::path besideExecutable = executable.parent_path() / "assets";
        if (fs::is_directory(besideExecutable, error)) return besideExecutable;
    }
    return fs::path(KESTO_SOURCE_DIR) / "assets";
}

// Resource paths always lie under the root, even when written with a leading slash; a path
// whose ".." segments climb above the root (or that holds a NUL) names no resource.
std::optional<fs::path> UnderRoot(std::string_view path) {
    if (path.find('\0') != std::string_view::npos) return std::nullopt;
    // Normalising first leaves ".." only at the front, so checking the first segment is enough:
    // "ui/../icons/play" becomes "icons/play", while "ui/../../play" becomes "../play" and is
    // refused.
    const fs::path inside = fs::path(path).relative_path().lexically_normal();
    if (!inside.empty() && *inside.begin() == "..") return std::nullopt;
    return Resources::Root() / inside;
}

TexturePtr DecodeFile(const fs::path& file, std::string_view path) {
    const auto bytes = Files::ReadAllBytes(file);
    if (!bytes) {
        Log::Error("Could not read the picture " + std::string(path));
        return nullptr;
    }
    auto picture = ImageCodec::Decode(*bytes);
    if (!picture) {
        Log::Error("Could not load the picture " + std::string(path) + ": " + picture.Error());
        return nullptr;
    }
    return std::make_shared<Texture>(std::move(*picture));
}

}  // namespace

void Resources::SetRoot(const Path& root) {
    std::lock_guard lock(State().mutex);
    State().root = root;
}

void Resources::UseDefaultRoot() {
    std::lock_guard lock(State().mutex);
    State().root.reset();
}

Resources::Path Resources::Root() {
    std::lock_guard lock(State().mutex);
    // DefaultRoot runs under the lock, so it must not call Root(), which would lock the same mutex
    // again. The answer is kept until the root is set or forgotten.
    if (!State().root) State().root = DefaultRoot();
    return *State().root;
}

std::optional<Resources::Path> Resources::FindFile(std::string_view path, ResourceKind kind) {
    if (path.empty()) return std::nullopt;
    const auto base = UnderRoot(path);
    if (!base) {
        Log::Error("Not a resource path: \"" + std::string(path) + "\" leads outside the resources");
        return std::nullopt;
    }
    std::error_code error;
    for (std::string_view extension : ExtensionsOf(kind)) {
        fs::path candidate = *base;
        // Appends instead of replacing an extension, so "icon.v2" becomes "icon.v2.png" and not
        // "icon.png".
        candidate += extension;
        // A failed status query counts as no match, and a folder of the same name is passed over,
        // which matters for the text extension "".
        if (fs::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const auto file = FindFile(path, ResourceKind::Text);
    if (!file) return std::nullopt;
    auto text = Files::ReadAllText(*file);
    if (!text) {
        Log::Error(text.Error());
        return std::nullopt;
    }
    return std::move(*text);
}

TexturePtr Resources::LoadPicture(std::string_view path) {
    const auto file = FindFile(path, ResourceKind::Picture);
    if (!file) return nullptr;
    // The lambda refers to the locals `file` and `path`, so it must run before this function
    // returns.
    return PictureCache::Load(*file, [&] { return DecodeFile(*file, path); });
}

std::optional<Sprite> Resources::LoadSprite(std::string_view path) {
    auto picture = LoadPicture(path);
    if (!picture) return std::nullopt;
    return Sprite::Whole(std::move(picture));
}

// An empty folder name lists the root itself, unlike FindFile, which refuses an empty path.
std::vector<std::string> Resources::ListFolder(std::string_view folder, ResourceKind kind) {
    std::error_code error;
    const auto base = UnderRoot(folder);
    if (!base) {
        Log::Error("Not a resource folder: \"" + std::string(folder) + "\" leads outside the resources");
        return {};
    }
    fs::directory_iterator entries(*base, error);
    if (error) return {};
    // A set gives the sorted order, and "a.png" beside "a.jpg" is still one resource "a".
    std::set<std::string> names;
    for (const auto& entry : entries) {
        const fs::path name = entry.path().filename();
        // Hidden files (editor and version-control leftovers) are no resources.
        if (name.string().starts_with(".")) continue;
        if (!entry.is_regular_file(error) || !IsOfKind(name, kind)) continue;
        // stem() takes off only the last extension, the one FindFile appends again: "icon.v2.png"
        // is listed as "icon.v2".
        names.insert(name.stem().string());
    }
    // Keeps the folder as the caller wrote it, less a leading slash: "/icons" and "play" give
    // "icons/play".
    const fs::path prefix = fs::path(folder).relative_path();
    std::vector<std::string> paths;
    paths.reserve(names.size());
    for (const auto& name : names) paths.push_back((prefix / name).generic_string());
    return paths;
}

std::vector<TexturePtr> Resources::LoadAllPictures(std::string_view folder) {
    std::vector<TexturePtr> pictures;
    for (const auto& path : ListFolder(folder, ResourceKind::Picture)) {
        if (auto picture = LoadPicture(path)) pictures.push_back(std::move(picture));
    }
    return pictures;
}

AudioClipPtr Resources::LoadAudioClip(std::string_view path) {
    const auto file = FindFile(path, ResourceKind::Audio);
    if (!file) return nullptr;
    return AudioClipCache::Load(*file);
}

std::vector<AudioClipPtr> Resources::LoadAllAudioClips(std::string_view folder) {
    std::vector<AudioClipPtr> clips;
    for (const auto& path : ListFolder(folder, ResourceKind::Audio)) {
        if (auto clip = LoadAudioClip(path)) clips.push_back(std::move(clip));
    }
    return clips;
}

std::shared_ptr<PictureLoad> Resources::LoadPictureAsync(std::string_view path) {
    // The path is copied into the load because the caller's view may be gone before the worker
    // runs.
    auto load = std::make_shared<PictureLoad>(std::string(path));
    Worker().Post([load] {
        TexturePtr picture = LoadPicture(load->Path());
        // Complete is called for a failed load too, with a null picture. Both lambdas share
        // ownership of `load`, so it outlives a caller who drops it.
        MainThreadQueue::Post([load, picture = std::move(picture)]() mutable { load->Complete(std::move(picture)); });
    });
    return load;
}

}  // namespace kesto::engine

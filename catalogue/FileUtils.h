#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Result.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Sprite.h"
#include "player/IMedia.h"

namespace kesto {

// What FileUtils::GetAsset<T> gives for each kind of built-in resource (`Type`, absent when there
// is none) and what GetAllAssets<T> lists (`Element`): pictures as sprites of the whole picture
// with the pivot at the centre, sound clips, texts.
template <typename T>
struct Asset;
template <>
struct Asset<engine::Sprite> {
    using Type = std::optional<engine::Sprite>;
    using Element = engine::Sprite;
};
template <>
struct Asset<engine::AudioClip> {
    using Type = engine::AudioClipPtr;
    using Element = engine::AudioClipPtr;
};
template <>
struct Asset<std::string> {
    using Type = std::optional<std::string>;
    using Element = std::string;
};

// The stored videos' paths, their writing and deletion, and the app's built-in resources by
// path. Stored videos live in <persistent data folder>/PlayLocalFolder/<local name>/<local
// name><extension>. UI thread.
class FileUtils {
public:
    static constexpr const char* VIDEO_FOLDER = "PlayLocalFolder";

    // The video's folder. Empty, with an error line, when the local name is not a plain file name
    // (empty, "." or "..", or holding a separator), so that no catalogue entry reaches a path
    // outside the storage folder.
    static std::string GetVideoFolderPath(IMedia& media);
    // The video file with the item's current extension; empty like the folder path.
    static std::string GetVideoFilePath(IMedia& media);
    // The video file with the given extension (dot included); empty like the folder path.
    static std::string GetVideoFilePath(IMedia& media, const std::string& ext);

    // Creates the item's video folder when missing, then replaces the file at `name` (a full
    // path) with the bytes as a whole: readers see the old file or the new one, never a part.
    // A failure is also logged.
    static engine::Result<> WriteFile(IMedia& media, const std::string& name, std::span<const std::uint8_t> bytes);
    // The same for a video whose folder was looked up earlier: a download that finishes after
    // its item was destroyed (the catalogue scene reloaded) is still stored.
    static engine::Result<> WriteFile(const std::string& folder, const std::string& name,
                                      std::span<const std::uint8_t> bytes);

    // Moves a stored file that cannot be used out of the way, to the same path plus
    // UNPLAYABLE_SUFFIX in its folder (replacing an earlier one), so that the video counts as not
    // stored; deleting all videos takes it too.
    static engine::Result<> SetAside(const std::string& path);
    static constexpr const char* UNPLAYABLE_SUFFIX = ".unplayable";

    // Deletes what writes cut short by an earlier run (the app killed mid-download) left in the
    // video folders: their temporary files, each as large as a video. Start-up only.
    static void RemoveStaleTemporaries();
    // Creates a video's folder when missing, before its download starts: the body is written
    // beside its file as it arrives. Fails, saying why, also when the local name gave no usable
    // folder: such a video is refused before anything is fetched.
    static engine::Result<> PrepareVideoFolder(const std::string& folder, const std::string& name);

    // Deletes the folder with everything in it; logs "Folder Not Found: " + path when there is
    // no such folder.
    static void DeleteFolder(const std::string& path);

    // The extension of the text taken as a path: from the last dot of its last segment to the
    // end, dot included; empty when that segment has no dot. "videos/story.mp4" gives ".mp4".
    static std::string GetExtension(const std::string& mediaFileUrl);

    // The built-in resource of kind T at the resource path (no extension), or absent.
    template <typename T>
    static typename Asset<T>::Type GetAsset(std::string_view filePath);
    // Every built-in resource of kind T directly inside the resource folder, in the resource
    // facility's (sorted) order; ones that fail to load are left out.
    template <typename T>
    static std::vector<typename Asset<T>::Element> GetAllAssets(std::string_view filePath);
};

template <>
Asset<engine::Sprite>::Type FileUtils::GetAsset<engine::Sprite>(std::string_view filePath);
template <>
Asset<engine::AudioClip>::Type FileUtils::GetAsset<engine::AudioClip>(std::string_view filePath);
template <>
Asset<std::string>::Type FileUtils::GetAsset<std::string>(std::string_view filePath);
template <>
std::vector<engine::Sprite> FileUtils::GetAllAssets<engine::Sprite>(std::string_view filePath);
template <>
std::vector<engine::AudioClipPtr> FileUtils::GetAllAssets<engine::AudioClip>(std::string_view filePath);
template <>
std::vector<std::string> FileUtils::GetAllAssets<std::string>(std::string_view filePath);

}  // namespace kesto

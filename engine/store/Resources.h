#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/AudioClip.h"
#include "engine/media/PictureLoad.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"

namespace kesto::engine {

// Which files a resource path may stand for: pictures .png .jpg .jpeg; texts .json .txt or no
// extension; audio clips .wav .ogg (in that order of preference).
enum class ResourceKind { Picture, Text, Audio };

// The app's built-in resources under `assets/`, addressed by a path without extension
// ("videoplayerui/play"). Paths are taken relative to the root. Absent resources give
// std::nullopt, null or empty, never an exception. Any thread unless noted.
class Resources {
public:
    using Path = std::filesystem::path;

    // By default `assets/` next to the executable when there is one, else the source tree's.
    static void SetRoot(const Path& root);
    // Forgets a root set above, back to the default.
    static void UseDefaultRoot();
    static Path Root();

    // The file a resource path stands for.
    static std::optional<Path> FindFile(std::string_view path, ResourceKind kind);
    static std::optional<std::string> LoadText(std::string_view path);
    // Decoded once and shared while anyone holds it (see PictureCache): do not draw into it.
    static TexturePtr LoadPicture(std::string_view path);
    // A sprite of the whole picture; absent when there is no such picture or it does not decode.
    static std::optional<Sprite> LoadSprite(std::string_view path);

    // The resource paths of that kind directly inside `folder`, sorted by name, each once.
    static std::vector<std::string> ListFolder(std::string_view folder, ResourceKind kind);
    // The pictures of ListFolder(folder, Picture), in that order; ones that fail to decode are
    // left out.
    static std::vector<TexturePtr> LoadAllPictures(std::string_view folder);

    // The audio clip a resource path stands for, decoded once per run and then shared; null when
    // absent or undecodable (the latter is logged). The clip is named after its file.
    static AudioClipPtr LoadAudioClip(std::string_view path);
    // The clips of ListFolder(folder, Audio), in that order; ones that fail to decode are left
    // out.
    static std::vector<AudioClipPtr> LoadAllAudioClips(std::string_view folder);

    // UI thread: reads and decodes on a worker thread; the result arrives through the
    // main-thread queue.
    static std::shared_ptr<PictureLoad> LoadPictureAsync(std::string_view path);
};

}  // namespace kesto::engine

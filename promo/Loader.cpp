/*
 * Loads promo pictures and texts from local files, blocking the caller until done. LoadTexture
 * turns its URL into a path with FilePathOfUrl, while LoadText takes a plain path; both report
 * failure through an empty result instead of throwing one of their own.
 */
#include "promo/Loader.h"

#include "engine/core/Log.h"
#include "engine/media/OutsidePicture.h"
#include "engine/store/Files.h"

namespace kesto::files {

using engine::Log;

namespace {
constexpr std::string_view FILE_SCHEME = "file:";
}  // namespace

std::optional<std::filesystem::path> Loader::FilePathOfUrl(const std::string& url) {
    if (!url.starts_with(FILE_SCHEME)) return std::nullopt;
    std::string_view rest = std::string_view(url).substr(FILE_SCHEME.size());
    const auto firstNonSlash = rest.find_first_not_of('/');
    if (firstNonSlash == std::string_view::npos) return std::filesystem::path("/");
    // Without a leading slash the path would be taken relative to the working folder.
    return std::filesystem::path("/" + std::string(rest.substr(firstNonSlash)));
}

engine::TexturePtr Loader::LoadTexture(const std::string& path, engine::PictureFit fit) {
    const auto file = FilePathOfUrl(path);
    if (!file) {
        Log::Error("[promo] Only file: URLs are loaded in place, not " + path);
        return nullptr;
    }
    const auto bytes = engine::Files::ReadAllBytes(*file);
    if (!bytes) {
        Log::Error("[promo] No picture file at " + path);
        return nullptr;
    }
    // The cache folder is the device's: its files may be older than this version, or changed.
    auto texture = engine::OutsidePicture::Decode(*bytes, fit);
    if (!texture) {
        Log::Error("[promo] " + path + " is no picture: " + texture.Error());
        return nullptr;
    }
    return std::make_shared<engine::Texture>(std::move(*texture));
}

// A file that does not exist is an ordinary answer and logs nothing; the check up front keeps it
// apart from a read that fails, which does.
std::optional<std::string> Loader::LoadText(const std::string& path) {
    if (!engine::Files::Exists(path)) return std::nullopt;
    auto text = engine::Files::ReadAllText(path, MAX_TEXT_BYTES);
    if (!text) {
        Log::Error("[promo] " + text.Error());
        return std::nullopt;
    }
    return std::move(*text);
}

}  // namespace kesto::files

#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/BoundedJson.h"
#include "engine/media/PictureFit.h"
#include "engine/media/Texture.h"

namespace kesto::files {

// Synchronous loads of a picture from a "file:" URL and of a text file. UI thread.
class Loader {
public:
    // The picture at the "file:" URL `path`, read and decoded in place (the call blocks until
    // it is). Null, after an error line, when the file is missing or no picture, or when `path`
    // is not a "file:" URL: a blocking wait for the network would freeze the app. A picture past
    // the pixel limit is refused; one larger than `fit` is scaled down to fit it.
    static engine::TexturePtr LoadTexture(const std::string& path, engine::PictureFit fit = {});

    // The whole text of the file at the file-system path `path`; absent when there is no such
    // file, and, after an error line, when it cannot be read or is larger than MAX_TEXT_BYTES
    // (checked before anything is read: the cache could have been replaced by anything).
    static std::optional<std::string> LoadText(const std::string& path);
    static constexpr std::uintmax_t MAX_TEXT_BYTES = engine::BoundedJson::MAX_BYTES;

    // The file-system path a "file:" URL names, absent for any other URL. The text after
    // "file:" is taken as it is, except that its leading slashes count as one: "file:/a",
    // "file://a" and "file:///a" all name /a, since the cache folder is written in more than
    // one of these forms.
    static std::optional<std::filesystem::path> FilePathOfUrl(const std::string& url);
};

}  // namespace kesto::files

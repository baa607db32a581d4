/*
 * Returns a texture's picture as RGBA bytes; a video frame that fails to convert gives an empty
 * vector.
 */
#include "engine/media/Texture.h"

namespace kesto::engine {

std::vector<std::uint8_t> Texture::RgbaPixels() const {
    if (!video) return pixels;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(video->Width()) * video->Height() * 4, 0);
    if (!video->ConvertToRgba(rgba)) rgba.clear();
    return rgba;
}

}  // namespace kesto::engine

/*
 * Wraps a picture's RGBA pixels in an SDL surface and has SDL_image encode it as PNG, returning a
 * Failure with the reason when a step fails.
 */
#include "engine/render/Screenshot.h"

#include <SDL.h>
#include <SDL_image.h>

#include <string>

namespace kesto::engine {

Result<> Screenshot::SavePng(const Texture& picture, const std::filesystem::path& file) {
    // A buffer shorter than four bytes a pixel is refused, or SDL would read past its end.
    if (picture.Empty() || picture.pixels.size() < static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return Failure{"Screenshot: nothing to write to " + file.string()};
    }
    // The surface only borrows the pixels; IMG_SavePNG does not change them.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(picture.pixels.data()), picture.width,
                                           picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return Failure{std::string("Screenshot: ") + SDL_GetError()};
    const bool written = IMG_SavePNG(surface, file.c_str()) == 0;
    // Freed before the result is checked, so both outcomes release it.
    SDL_FreeSurface(surface);
    if (!written) return Failure{"Screenshot: " + file.string() + " could not be written: " + IMG_GetError()};
    return {};
}

}  // namespace kesto::engine

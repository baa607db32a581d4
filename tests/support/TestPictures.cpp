#include "tests/support/TestPictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <fstream>

#include "engine/media/ImageCodec.h"

namespace kesto::testing {

using engine::Texture;

Texture TestPictures::Pattern(int width, int height) {
    Texture texture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = texture.Pixel(x, y);
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>(x * 3 + y * 5);
            p[3] = static_cast<std::uint8_t>(255 - ((x + y) % 200));
        }
    }
    return texture;
}

Texture TestPictures::Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    Texture texture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = texture.Pixel(x, y);
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        }
    }
    return texture;
}

std::vector<std::uint8_t> TestPictures::Png(const Texture& texture) {
    return engine::ImageCodec::EncodePng(texture).ValueOr({});
}

bool TestPictures::WriteJpeg(const std::filesystem::path& file, const Texture& texture) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(texture.pixels.data()), texture.width,
                                           texture.height, 32, texture.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const bool written = IMG_SaveJPG(surface, file.c_str(), 95) == 0;
    SDL_FreeSurface(surface);
    return written;
}

bool TestPictures::WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

bool TestPictures::WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

}  // namespace kesto::testing

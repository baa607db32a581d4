#include "engine/media/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cstring>
#include <mutex>
#include <optional>

namespace kesto::engine {

namespace {

void InitialiseDecoders() {
    // Loads the PNG and JPEG decoders once; without it SDL_image would load them on the first
    // picture of each format, which is not safe from two threads at once.
    static std::once_flag once;
    std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

std::optional<Texture> CopyPixels(SDL_Surface* rgba) {
    Texture texture(rgba->w, rgba->h);
    const std::size_t rowBytes = static_cast<std::size_t>(rgba->w) * 4;
    const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(texture.Pixel(0, y), source + static_cast<std::size_t>(y) * rgba->pitch, rowBytes);
    }
    return texture;
}

}  // namespace

Result<Texture> ImageCodec::Decode(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return Failure{"Picture decode failed: no bytes"};
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        return Failure{"Picture decode failed: too many bytes"};
    }
    InitialiseDecoders();
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!stream) return Failure{std::string("Picture decode failed: ") + SDL_GetError()};
    SDL_Surface* decoded = IMG_Load_RW(stream, 1);
    if (!decoded) return Failure{std::string("Picture decode failed: ") + IMG_GetError()};

    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) return Failure{std::string("Picture conversion failed: ") + SDL_GetError()};

    std::optional<Texture> texture;
    if (SDL_LockSurface(rgba) == 0) {
        texture = CopyPixels(rgba);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    if (!texture) return Failure{"Picture conversion failed: surface not readable"};
    return std::move(*texture);
}

Result<std::vector<std::uint8_t>> ImageCodec::EncodePng(const Texture& texture) {
    using Bytes = std::vector<std::uint8_t>;
    if (texture.Empty()) return Failure{"PNG encode failed: empty texture"};
    if (texture.pixels.size() != static_cast<std::size_t>(texture.width) * texture.height * 4) {
        return Failure{"PNG encode failed: pixel buffer does not match the size"};
    }

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(texture.width);
    image.height = static_cast<png_uint_32>(texture.height);
    image.format = PNG_FORMAT_RGBA;
    const png_int_32 stride = texture.width * 4;

    // One pass into a buffer of the largest size the picture can take (a little more than its
    // raw pixels): compressing once to learn the size would double the cost.
    Bytes bytes(PNG_IMAGE_PNG_SIZE_MAX(image));
    png_alloc_size_t size = bytes.size();
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, texture.pixels.data(), stride, nullptr)) {
        const std::string message = std::string("PNG encode failed: ") + image.message;
        png_image_free(&image);
        return Failure{message};
    }
    bytes.resize(size);
    bytes.shrink_to_fit();
    return bytes;
}

void ImageCodec::EndDecodingThread() { SDL_TLSCleanup(); }

}  // namespace kesto::engine

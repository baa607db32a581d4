/*
 * Makes textures by arithmetic, builds picture bytes in memory and writes files to disk. Textures
 * hold four bytes a pixel in the order red, green, blue, alpha, and the JPEG writer hands the same
 * memory to SDL. The undersized PNG is put together chunk by chunk with zlib instead of the image
 * codec, so its header can claim a size that its data does not fill.
 */
#include "tests/support/TestPictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <zlib.h>

#include <fstream>
#include <string>

#include "engine/media/ImageCodec.h"

namespace kesto::testing {

using engine::Texture;

Texture TestPictures::Pattern(int width, int height) {
    Texture texture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = texture.Pixel(x, y);
            // The colours wrap at 256, while alpha stays between 56 and 255, so no pixel is fully
            // transparent. At x = 10, y = 20 the bytes are 70, 4 (260 - 256), 130 and 225.
            p[0] = static_cast<std::uint8_t>(x * 7);
            p[1] = static_cast<std::uint8_t>(y * 13);
            p[2] = static_cast<std::uint8_t>(x * 3 + y * 5);
            p[3] = static_cast<std::uint8_t>(255 - ((x + y) % 200));
        }
    }
    return texture;
}

namespace {

void AppendBigEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// One PNG chunk: length, type, data, and the CRC of type and data.
void AppendChunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    AppendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    // An index, not a pointer, because the inserts below may move the buffer. The checksum starts
    // here, which keeps the length field out of it.
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const auto crc = crc32(0, png.data() + typeAt, static_cast<uInt>(png.size() - typeAt));
    AppendBigEndian(png, static_cast<std::uint32_t>(crc));
}

}  // namespace

std::vector<std::uint8_t> TestPictures::PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    AppendBigEndian(header, width);
    AppendBigEndian(header, height);
    // 8 bits, grey, deflate, no filter method, not interlaced.
    header.insert(header.end(), {8, 0, 0, 0, 0});
    AppendChunk(png, "IHDR", header);
    // The first row's filter byte and a few of its pixels.
    const std::vector<std::uint8_t> row(9, 0);
    // compressBound gives the worst-case size; compress2 then stores the real one in `size`, and
    // the resize drops the unused tail so that the chunk length is right.
    std::vector<std::uint8_t> compressed(compressBound(static_cast<uLong>(row.size())));
    uLongf size = static_cast<uLongf>(compressed.size());
    compress2(compressed.data(), &size, row.data(), static_cast<uLong>(row.size()), 9);
    compressed.resize(size);
    AppendChunk(png, "IDAT", compressed);
    AppendChunk(png, "IEND", {});
    return png;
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

// A failed encoding comes back as an empty vector.
std::vector<std::uint8_t> TestPictures::Png(const Texture& texture) {
    return engine::ImageCodec::EncodePng(texture).ValueOr({});
}

bool TestPictures::WriteJpeg(const std::filesystem::path& file, const Texture& texture) {
    // The surface borrows the texture's pixels, so the texture must outlive it, and freeing the
    // surface leaves them alone. RGBA32 means this byte order on any endianness.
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

#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/media/Texture.h"

namespace kesto::testing {

// Small pictures made at test time.
class TestPictures {
public:
    // A texture whose every pixel differs from its neighbours (red by x, green by y, blue and
    // alpha from both), so a swapped axis or a wrong row stride shows.
    static engine::Texture Pattern(int width, int height);
    // One colour everywhere, opaque.
    static engine::Texture Solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    static std::vector<std::uint8_t> Png(const engine::Texture& texture);
    // A well-formed PNG of a few dozen bytes whose header claims width x height, with the pixel
    // data of a single row only: what a picture bomb looks like.
    static std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height);
    // A JPEG of the texture's colours; false when it could not be written.
    static bool WriteJpeg(const std::filesystem::path& file, const engine::Texture& texture);
    static bool WriteBytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);
    static bool WriteText(const std::filesystem::path& file, const std::string& text);
};

}  // namespace kesto::testing

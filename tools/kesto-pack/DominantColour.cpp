/*
 * Counts a picture's opaque pixels in a coarse RGB histogram and formats the mean of the fullest
 * cell as a colour code. Summing while counting lets one pass over the pixels do.
 */
#include "tools/kesto-pack/DominantColour.h"

#include <array>
#include <cstdio>

namespace kesto::pack {

namespace {

constexpr int STEP_BITS = 3;
constexpr int STEPS = 1 << STEP_BITS;
constexpr int TRANSPARENT_BELOW = 128;

struct Cell {
    std::uint64_t count = 0;
    std::array<std::uint64_t, 3> sums{};
};

// The top three bits of red, green and blue form the index, 0 to 511: (200, 100, 50) gives 6, 3,
// 1, so 6 * 64 + 3 * 8 + 1 = 409.
int CellOf(const std::uint8_t* pixel) {
    constexpr int SHIFT = 8 - STEP_BITS;
    return (pixel[0] >> SHIFT) * STEPS * STEPS + (pixel[1] >> SHIFT) * STEPS + (pixel[2] >> SHIFT);
}

}  // namespace

std::string DominantColour::CodeOf(const engine::Texture& picture) {
    std::array<Cell, STEPS * STEPS * STEPS> cells{};
    for (std::size_t at = 0; at + 3 < picture.pixels.size(); at += 4) {
        const std::uint8_t* pixel = &picture.pixels[at];
        if (pixel[3] < TRANSPARENT_BELOW) continue;
        Cell& cell = cells[static_cast<std::size_t>(CellOf(pixel))];
        ++cell.count;
        for (int channel = 0; channel < 3; ++channel) cell.sums[static_cast<std::size_t>(channel)] += pixel[channel];
    }
    const Cell* best = &cells[0];
    for (const Cell& cell : cells) {
        // The strict comparison leaves a tie with the lower index.
        if (cell.count > best->count) best = &cell;
    }
    if (best->count == 0) return "#FFFFFF";
    // Exactly "#", six hex digits and the terminator.
    char code[8];
    std::snprintf(code, sizeof code, "#%02X%02X%02X", static_cast<unsigned>(best->sums[0] / best->count),
                  static_cast<unsigned>(best->sums[1] / best->count),
                  static_cast<unsigned>(best->sums[2] / best->count));
    return code;
}

}  // namespace kesto::pack

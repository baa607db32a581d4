/*
 * Turns hexadecimal colour text into float channels and single channels back into bytes; Parse
 * checks the length first, then builds each channel from two digits.
 */
#include "engine/render/Color.h"

#include <algorithm>
#include <cmath>

namespace kesto::engine {

namespace {
std::optional<int> HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

// Reads both characters unchecked, so the caller must pass exactly two; the length check in Parse
// ensures that.
std::optional<float> HexChannel(std::string_view twoDigits) {
    const auto high = HexDigit(twoDigits[0]);
    const auto low = HexDigit(twoDigits[1]);
    if (!high || !low) return std::nullopt;
    return static_cast<float>(*high * 16 + *low) / 255.0f;
}
}  // namespace

std::optional<Color> Color::Parse(std::string_view text) {
    if (text.empty() || text.front() != '#') return std::nullopt;
    const std::string_view digits = text.substr(1);
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;

    // Six digits leave alpha at its preset 1: "#FF8000" gives 1, 128/255, 0 and 1.
    float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    for (std::size_t i = 0; i * 2 < digits.size(); ++i) {
        const auto channel = HexChannel(digits.substr(i * 2, 2));
        if (!channel) return std::nullopt;
        channels[i] = *channel;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::uint8_t Color::ToByte(float channel) {
    if (!(channel > 0.0f)) return 0;  // also catches NaN
    // Clamping before the cast keeps the result within a byte.
    return static_cast<std::uint8_t>(std::lround(std::min(channel, 1.0f) * 255.0f));
}

}  // namespace kesto::engine

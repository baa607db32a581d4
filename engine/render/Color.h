#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kesto::engine {

// A colour with straight (not premultiplied) alpha, every channel 0..1.
struct Color {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;

    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Transparent() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    // "#RRGGBB" or "#RRGGBBAA" in hexadecimal digits of either case; anything else is absent.
    static std::optional<Color> Parse(std::string_view text);

    // The same colour with its alpha multiplied by `factor`.
    Color WithAlphaScaled(float factor) const { return {r, g, b, a * factor}; }

    // A channel as a byte, clamped to 0..255 and rounded to the nearest step.
    static std::uint8_t ToByte(float channel);

    friend bool operator==(const Color&, const Color&) = default;
};

}  // namespace kesto::engine

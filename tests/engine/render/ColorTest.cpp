/*
 * Checks how colours are read from hex text and how float channels turn into bytes.
 */
#include "engine/render/Color.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

using kesto::engine::Color;

namespace {
struct ParseCase {
    std::string text;
    std::optional<Color> expected;
};

// Hex 80 is 128 of 255, about 0.502, so 0.5 would not be an exact match.
constexpr float F80 = 128.0f / 255.0f;
}  // namespace

TEST(Color, ParsesSixAndEightDigitHexAndRejectsEverythingElse) {
    // "#-10000" has the right length but holds a sign, which a general number parser would accept;
    // each character after the # must be a hex digit.
    const ParseCase cases[] = {
        {"#FF0000", Color{1, 0, 0, 1}},
        {"#00ff00", Color{0, 1, 0, 1}},
        {"#0000Ff80", Color{0, 0, 1, F80}},
        {"#00000000", Color{0, 0, 0, 0}},
        {"#808080", Color{F80, F80, F80, 1}},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"FF0000", std::nullopt},
        {"#FFF", std::nullopt},
        {"#FF00001", std::nullopt},
        {"#FF0000FF0", std::nullopt},
        {"#GG0000", std::nullopt},
        {"#FF 000", std::nullopt},
        {" #FF0000", std::nullopt},
        {"#FF0000 ", std::nullopt},
        {"#-10000", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = Color::Parse(c.text);
        // Presence is asserted first because the lines below dereference both values.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (!parsed) continue;
        EXPECT_FLOAT_EQ(parsed->r, c.expected->r);
        EXPECT_FLOAT_EQ(parsed->g, c.expected->g);
        EXPECT_FLOAT_EQ(parsed->b, c.expected->b);
        EXPECT_FLOAT_EQ(parsed->a, c.expected->a);
    }
}

TEST(Color, ChannelsBecomeBytesClampedAndRounded) {
    EXPECT_EQ(Color::ToByte(0.0f), 0);
    EXPECT_EQ(Color::ToByte(1.0f), 255);
    // 0.5 * 255 is 127.5, which rounds up to 128.
    EXPECT_EQ(Color::ToByte(0.5f), 128);
    EXPECT_EQ(Color::ToByte(-0.2f), 0);
    EXPECT_EQ(Color::ToByte(7.0f), 255);
    // NaN fails every ordered comparison, so clamping by comparisons alone may let it through to
    // the integer conversion.
    EXPECT_EQ(Color::ToByte(std::numeric_limits<float>::quiet_NaN()), 0);
}

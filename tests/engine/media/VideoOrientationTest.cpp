#include "engine/media/VideoOrientation.h"

#include <gtest/gtest.h>

#include <array>

using kesto::engine::VideoOrientation;

// The matrices FFmpeg writes for the "rotate" tag, and its flips, name the turns players show.
TEST(VideoOrientation, ReadsTheTurnOfADisplayMatrix) {
    constexpr std::int32_t ONE = 1 << 16;
    constexpr std::int32_t W = 1 << 30;
    struct Case {
        std::array<std::int32_t, 9> matrix;
        VideoOrientation turn;
    };
    const Case cases[] = {
        {{ONE, 0, 0, 0, ONE, 0, 0, 0, W}, {0, false}},
        // "rotate=90": shown turned a quarter counter-clockwise.
        {{0, -ONE, 0, ONE, 0, 0, 0, 0, W}, {3, false}},
        // A phone held the other way ("rotate=270", a display rotation of -90).
        {{0, ONE, 0, -ONE, 0, 0, 0, 0, W}, {1, false}},
        {{-ONE, 0, 0, 0, -ONE, 0, 0, 0, W}, {2, false}},
        // Mirrored left to right (a front camera), and upside down by a vertical flip.
        {{-ONE, 0, 0, 0, ONE, 0, 0, 0, W}, {0, true}},
        {{ONE, 0, 0, 0, -ONE, 0, 0, 0, W}, {2, true}},
        // Scaled matrices still name their turn; an empty one is upright.
        {{0, 3 * ONE, 0, -3 * ONE, 0, 0, 0, 0, W}, {1, false}},
        {{0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, false}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VideoOrientation::FromDisplayMatrix(c.matrix), c.turn)
            << c.turn.quarterTurns << (c.turn.mirrored ? " mirrored" : "");
    }
    for (const bool mirrored : {false, true}) {
        for (int turns = 0; turns < 4; ++turns) {
            const VideoOrientation turn{turns, mirrored};
            std::array<std::int32_t, 9> matrix{};
            turn.ToDisplayMatrix(matrix);
            EXPECT_EQ(VideoOrientation::FromDisplayMatrix(matrix), turn);
        }
    }
}

TEST(VideoOrientation, PlacesStoredPixelsWhereTheTurnShowsThem) {
    // A 4 x 2 picture: its top right pixel (3, 0).
    struct Case {
        VideoOrientation turn;
        int x, y;
    };
    const Case cases[] = {
        {{0, false}, 3, 0}, {{1, false}, 1, 3}, {{2, false}, 0, 1},
        {{3, false}, 0, 0}, {{0, true}, 0, 0},  {{1, true}, 1, 0},
    };
    for (const Case& c : cases) {
        int x = -1, y = -1;
        c.turn.Place(3, 0, 4, 2, x, y);
        EXPECT_EQ(x, c.x) << c.turn.quarterTurns << c.turn.mirrored;
        EXPECT_EQ(y, c.y) << c.turn.quarterTurns << c.turn.mirrored;
    }
}

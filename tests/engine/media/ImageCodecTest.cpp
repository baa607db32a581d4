/*
 * Checks the image codec in memory, from an RGBA texture to file bytes and back. PNG is lossless,
 * so its round trip is compared byte for byte, while JPEG bytes come from a temporary file and are
 * compared within a tolerance. The remaining tests feed in broken bytes or textures and look at
 * the reason carried by the failed result.
 */
#include "engine/media/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/store/Files.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

using kesto::engine::Files;
using kesto::engine::ImageCodec;
using kesto::engine::Texture;
using kesto::testing::TempFolder;
using kesto::testing::TestPictures;

TEST(ImageCodec, PngRoundTripKeepsEveryPixelAndAlpha) {
    // Odd, non-square sizes catch swapped axes and row-stride mistakes.
    for (const auto& [width, height] : {std::pair{1, 1}, std::pair{17, 9}, std::pair{64, 3}}) {
        const Texture original = TestPictures::Pattern(width, height);
        const auto png = ImageCodec::EncodePng(original);
        ASSERT_TRUE(png) << png.Error();
        // A PNG signature is 8 bytes long, so more than 8 means something follows it; stopping
        // here also keeps the index below in range.
        ASSERT_GT(png->size(), 8u);
        EXPECT_EQ((*png)[1], 'P');

        const auto decoded = ImageCodec::Decode(*png);
        ASSERT_TRUE(decoded) << decoded.Error();
        EXPECT_EQ(decoded->width, width);
        EXPECT_EQ(decoded->height, height);
        EXPECT_EQ(decoded->pixels, original.pixels) << width << "x" << height;
    }
}

TEST(ImageCodec, DecodesJpegToOpaqueRgba) {
    TempFolder folder;
    // An odd width gives the decoder's three-byte rows padding that must not reach the texture.
    const Texture solid = TestPictures::Solid(17, 5, 200, 40, 90);
    ASSERT_TRUE(TestPictures::WriteJpeg(folder / "solid.jpg", solid));
    const auto bytes = Files::ReadAllBytes(folder / "solid.jpg");
    ASSERT_TRUE(bytes) << bytes.Error();

    const auto decoded = ImageCodec::Decode(*bytes);
    ASSERT_TRUE(decoded) << decoded.Error();
    EXPECT_EQ(decoded->width, 17);
    EXPECT_EQ(decoded->height, 5);
    // Stops the test unless all 340 bytes are there, because the loop below reads through raw
    // pointers.
    ASSERT_EQ(decoded->pixels.size(), 17u * 5 * 4);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 17; ++x) {
            const std::uint8_t* p = decoded->Pixel(x, y);
            // JPEG is lossy: near the colour is right.
            EXPECT_NEAR(p[0], 200, 12) << x << "," << y;
            EXPECT_NEAR(p[1], 40, 12) << x << "," << y;
            EXPECT_NEAR(p[2], 90, 12) << x << "," << y;
            EXPECT_EQ(p[3], 255);
        }
    }
}

TEST(ImageCodec, CorruptInputGivesNothingAndAReason) {
    const auto png = TestPictures::Png(TestPictures::Pattern(32, 32));
    std::vector<std::uint8_t> noise(500);
    // A fixed seed repeats the same noise on each run with the same C library, so a failure can be
    // reproduced.
    std::srand(7);
    for (auto& b : noise) b = static_cast<std::uint8_t>(std::rand());
    // Keeps the real 8-byte signature, so a check of the signature alone cannot reject this case.
    std::vector<std::uint8_t> pngHeaderThenNoise(png.begin(), png.begin() + 8);
    pngHeaderThenNoise.insert(pngHeaderThenNoise.end(), noise.begin(), noise.end());

    const std::vector<std::pair<const char*, std::vector<std::uint8_t>>> cases = {
        {"empty", {}},
        {"noise", noise},
        {"png cut in half", std::vector<std::uint8_t>(png.begin(), png.begin() + png.size() / 2)},
        {"png signature then noise", pngHeaderThenNoise},
    };
    for (const auto& [name, bytes] : cases) {
        EXPECT_NE(ImageCodec::Decode(bytes).Error(), "") << name;
    }
}

TEST(ImageCodec, RefusesToEncodeAnEmptyOrInconsistentTexture) {
    EXPECT_EQ(ImageCodec::EncodePng(Texture{}).Error(), "PNG encode failed: empty texture");

    Texture inconsistent(4, 4);
    // A 4x4 texture needs 64 bytes; with 10 left, an encoder trusting width and height would read
    // past the buffer.
    inconsistent.pixels.resize(10);
    EXPECT_EQ(ImageCodec::EncodePng(inconsistent).Error(), "PNG encode failed: pixel buffer does not match the size");
}

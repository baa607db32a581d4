/*
 * Tests the decoding of PNG and JPEG bytes that come from outside: which are taken, which are
 * refused and with what reason, and to what size a picture is brought. Decode is tried against the
 * pixel limit and against the box a caller gives it, ReadSize on headers alone and FittedSize on
 * plain numbers. Pictures are generated in memory, and JPEGs take a detour through a temporary
 * folder. The pixel limit is shared by the whole process, so the fixture puts the default back
 * after each test.
 */
#include "engine/media/OutsidePicture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/media/ImageCodec.h"
#include "engine/store/Files.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestPictures.h"

using kesto::engine::Files;
using kesto::engine::ImageCodec;
using kesto::engine::OutsidePicture;
using kesto::engine::PictureFit;
using kesto::engine::Texture;
using kesto::testing::TempFolder;
using kesto::testing::TestPictures;
using Bytes = std::vector<std::uint8_t>;

namespace {

class OutsidePictureTest : public ::testing::Test {
protected:
    void TearDown() override { OutsidePicture::SetPixelLimit(OutsidePicture::DEFAULT_PIXEL_LIMIT); }

    // The encoder writes to a file, so the bytes are read back from there; each call overwrites
    // the last picture. A file that can't be read gives empty bytes, which the decoder then
    // refuses.
    Bytes Jpeg(const Texture& texture) {
        const auto file = folder / "picture.jpg";
        EXPECT_TRUE(TestPictures::WriteJpeg(file, texture));
        return Files::ReadAllBytes(file).ValueOr({});
    }

    // A real JPEG whose frame header is made to claim width x height.
    Bytes JpegClaiming(std::uint16_t width, std::uint16_t height) {
        Bytes jpeg = Jpeg(TestPictures::Solid(16, 16, 10, 20, 30));
        // The bound keeps i + 8, the last byte patched below, inside the data.
        for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
            // A baseline frame header: FF C0, length (2), precision (1), height (2), width (2).
            if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
                // JPEG stores sizes high byte first and height before width: 20000 is 0x4E20,
                // written as 4E 20.
                jpeg[i + 5] = static_cast<std::uint8_t>(height >> 8);
                jpeg[i + 6] = static_cast<std::uint8_t>(height);
                jpeg[i + 7] = static_cast<std::uint8_t>(width >> 8);
                jpeg[i + 8] = static_cast<std::uint8_t>(width);
                return jpeg;
            }
        }
        ADD_FAILURE() << "no baseline frame header";
        return jpeg;
    }

    // Every pixel within `tolerance` of the colour, opaque.
    static bool AllNear(const Texture& picture, int r, int g, int b, int tolerance) {
        // Pixels are four bytes each, RGBA. An empty picture would pass, as it has no pixel that
        // differs.
        for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
            const auto* p = &picture.pixels[i];
            if (std::abs(p[0] - r) > tolerance || std::abs(p[1] - g) > tolerance || std::abs(p[2] - b) > tolerance ||
                p[3] != 255) {
                return false;
            }
        }
        return true;
    }

    TempFolder folder;
};

}  // namespace

// A header that claims a huge picture is refused from the header alone: the size is stated in
// the reason, and it is read the same way from either form.
TEST_F(OutsidePictureTest, AHeaderPastThePixelLimitIsRefusedWithItsSize) {
    const struct Case {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"png", TestPictures::PngClaiming(20000, 20000)},
        {"jpeg", JpegClaiming(20000, 20000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto size = OutsidePicture::ReadSize(c.bytes);
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, 20000);
        EXPECT_EQ(size->height, 20000);
        const auto decoded = OutsidePicture::Decode(c.bytes, {});
        ASSERT_FALSE(decoded);
        // 20000 * 20000 is 400 million pixels, while the default limit is 4096 * 4096 = 16777216.
        EXPECT_EQ(decoded.Error(), "Picture refused: 20000x20000 is more than 16777216 pixels");
    }
    // So few bytes can't hold that many pixels; the refusal can only rest on what the header says.
    EXPECT_LT(TestPictures::PngClaiming(20000, 20000).size(), 80u);
}

TEST_F(OutsidePictureTest, TheLimitCountsPixelsNotSides) {
    // The limit itself is still allowed: 64 x 64 and 4096 x 1 are both exactly 4096 pixels, while
    // 65 x 64 is 4160 and 1 x 4097 is one too many.
    OutsidePicture::SetPixelLimit(4096);  // 64 x 64
    const struct Case {
        int width, height;
        bool taken;
    } cases[] = {{64, 64, true}, {4096, 1, true}, {65, 64, false}, {1, 4097, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const Texture pattern = TestPictures::Pattern(c.width, c.height);
        EXPECT_EQ(static_cast<bool>(OutsidePicture::Decode(TestPictures::Png(pattern))), c.taken);
        EXPECT_EQ(static_cast<bool>(OutsidePicture::Decode(Jpeg(pattern))), c.taken);
    }
}

// A large picture is kept at the size of its box, proportions kept, colours as they were (a
// swapped channel or a wrong stride shows); the JPEG goes through the decoder's own reduced
// scale first.
TEST_F(OutsidePictureTest, ALargePictureIsScaledDownIntoItsBox) {
    // 16 million pixels, just under the default limit, so these are scaled and not refused.
    const Texture square = TestPictures::Solid(4000, 4000, 200, 100, 50);
    const Texture wide = TestPictures::Solid(4000, 3000, 30, 160, 220);
    const struct Case {
        const char* name;
        Bytes bytes;
        PictureFit fit;
        int width, height, r, g, b;
    } cases[] = {
        {"png square into a wide box", TestPictures::Png(square), {450, 338}, 338, 338, 200, 100, 50},
        {"jpeg of the box's proportions", Jpeg(wide), {720, 540}, 720, 540, 30, 160, 220},
        {"jpeg square into a wide box", Jpeg(square), {720, 540}, 540, 540, 200, 100, 50},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto decoded = OutsidePicture::Decode(c.bytes, c.fit);
        ASSERT_TRUE(decoded) << decoded.Error();
        EXPECT_EQ(decoded->width, c.width);
        EXPECT_EQ(decoded->height, c.height);
        EXPECT_TRUE(AllNear(*decoded, c.r, c.g, c.b, 4));
    }
}

// A picture that fits its box (or has none) is kept exactly as it came.
TEST_F(OutsidePictureTest, APictureThatFitsIsKeptPixelForPixel) {
    const Texture pattern = TestPictures::Pattern(37, 21);
    // No box, a box of exactly the picture's size and one larger on both sides: none may cause
    // resampling, so the pixels are compared for equality.
    for (const PictureFit fit : {PictureFit{}, PictureFit{37, 21}, PictureFit{400, 30}}) {
        const auto decoded = OutsidePicture::Decode(TestPictures::Png(pattern), fit);
        ASSERT_TRUE(decoded) << decoded.Error();
        EXPECT_EQ(decoded->width, 37);
        EXPECT_EQ(decoded->height, 21);
        EXPECT_EQ(decoded->pixels, pattern.pixels);
    }
}

TEST_F(OutsidePictureTest, OnlyWholePngAndJpegPicturesAreTaken) {
    const Bytes png = TestPictures::Png(TestPictures::Pattern(8, 8));
    // The PNG signature and header chunk take 33 bytes, so this cut keeps a whole header and loses
    // the picture data.
    const Bytes cut(png.begin(), png.begin() + 40);
    const Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0};
    const Bytes text = {'<', 'h', 't', 'm', 'l', '>'};
    for (const Bytes& bytes : {cut, gif, text, Bytes{}}) {
        const auto decoded = OutsidePicture::Decode(bytes);
        ASSERT_FALSE(decoded);
        EXPECT_TRUE(decoded.Error().starts_with("Picture decode failed: ")) << decoded.Error();
    }
    // These bytes do state a size of 1 x 1, but in a format that isn't taken.
    EXPECT_FALSE(OutsidePicture::ReadSize(gif));
}

TEST_F(OutsidePictureTest, TheFittedSizeKeepsProportionsAndNeverGrows) {
    // A side never falls below one pixel: 10000 x 1 into 100 x 100 scales by 0.01, and the height
    // stays 1. Results are rounded: 800 x 600 into 450 x 338 gives 450 x 337.5, kept as 338.
    const struct Case {
        OutsidePicture::Size size;
        PictureFit fit;
        int width, height;
    } cases[] = {
        {{1000, 10}, {100, 100}, 100, 1},   {{10, 1000}, {100, 100}, 1, 100},    {{10000, 1}, {100, 100}, 100, 1},
        {{50, 40}, {100, 100}, 50, 40},     {{5000, 5000}, {}, 5000, 5000},      {{800, 600}, {450, 338}, 450, 338},
        {{640, 480}, {720, 540}, 640, 480}, {{1280, 720}, {720, 540}, 720, 405},
    };
    for (const auto& c : cases) {
        const auto fitted = OutsidePicture::FittedSize(c.size, c.fit);
        EXPECT_EQ(fitted.width, c.width) << c.size.width << "x" << c.size.height;
        EXPECT_EQ(fitted.height, c.height) << c.size.width << "x" << c.size.height;
    }
}

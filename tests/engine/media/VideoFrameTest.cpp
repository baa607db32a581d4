/*
 * Checks when a decoded FFmpeg frame can be shared with a renderer as raw YUV planes, and that the
 * YUV standards read back as the same colour. One suite runs a table of formats through
 * VideoFrame::Share, which gives either a frame with its YuvColors or null. The other puts a
 * shared frame into a Texture and compares the RGBA bytes it returns. A last test covers a Texture
 * without a video frame.
 */
#include "engine/media/VideoFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "engine/media/Texture.h"
#include "tests/support/TestVideoFrames.h"

using kesto::engine::Texture;
using kesto::engine::VideoFrame;
using kesto::engine::YuvColors;
using kesto::testing::TestVideoFrames;
using kesto::testing::Yuv;

namespace {

struct ShareCase {
    const char* name;
    int width, height;
    AVPixelFormat format;
    AVColorSpace space;
    AVColorRange range;
    std::optional<YuvColors> taken;  // empty: converted to RGBA where it is decoded
};

// The rows from Bt709Full down must be refused: full-range BT.709, BT.2020, 4:4:4 chroma, ten
// bits, and an odd width or height. Unspecified space counts as BT.601, and YUVJ420P means full
// range even with the range unspecified.
const ShareCase SHARE_CASES[] = {
    {"Unspecified", 64, 36, AV_PIX_FMT_YUV420P, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, YuvColors::Bt601},
    {"Bt601", 64, 36, AV_PIX_FMT_YUV420P, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG, YuvColors::Bt601},
    {"Bt470bg", 64, 36, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT470BG, AVCOL_RANGE_UNSPECIFIED, YuvColors::Bt601},
    {"Bt709", 64, 36, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG, YuvColors::Bt709},
    {"Bt601Full", 64, 36, AV_PIX_FMT_YUV420P, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG, YuvColors::Bt601FullRange},
    {"Yuvj420p", 64, 36, AV_PIX_FMT_YUVJ420P, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_UNSPECIFIED,
     YuvColors::Bt601FullRange},
    {"Bt709Full", 64, 36, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT709, AVCOL_RANGE_JPEG, std::nullopt},
    {"Bt2020", 64, 36, AV_PIX_FMT_YUV420P, AVCOL_SPC_BT2020_NCL, AVCOL_RANGE_MPEG, std::nullopt},
    {"FullSizeColour", 64, 36, AV_PIX_FMT_YUV444P, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, std::nullopt},
    {"TenBit", 64, 36, AV_PIX_FMT_YUV420P10LE, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, std::nullopt},
    {"OddWidth", 63, 36, AV_PIX_FMT_YUV420P, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, std::nullopt},
    {"OddHeight", 64, 35, AV_PIX_FMT_YUV420P, AVCOL_SPC_UNSPECIFIED, AVCOL_RANGE_MPEG, std::nullopt},
};

class VideoFrameSharing : public ::testing::TestWithParam<ShareCase> {};

TEST_P(VideoFrameSharing, TakesOnlyPicturesARendererConvertsAsTheyAre) {
    const ShareCase& c = GetParam();
    AVFrame* decoded = TestVideoFrames::Make(c.width, c.height, Yuv{100, 128, 128}, c.format, c.space, c.range);
    ASSERT_NE(decoded, nullptr);
    const auto shared = VideoFrame::Share(decoded);
    // Freed before the planes are read, so the checks below pass only if the shared frame keeps
    // the picture data alive by itself.
    av_frame_free(&decoded);
    ASSERT_EQ(shared != nullptr, c.taken.has_value());
    if (!shared) return;
    EXPECT_EQ(shared->Colors(), *c.taken);
    EXPECT_EQ(shared->Width(), c.width);
    EXPECT_EQ(shared->Height(), c.height);
    // The decoder's frame is gone; the shared one still holds the planes.
    EXPECT_EQ(shared->Y().data[0], 100);
    // A row may be padded, so the pitch has a lower bound only: 4:2:0 halves the chroma width,
    // giving at least 32 bytes for 64 pixels.
    EXPECT_GE(shared->U().pitch, c.width / 2);
}

INSTANTIATE_TEST_SUITE_P(Formats, VideoFrameSharing, ::testing::ValuesIn(SHARE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

class VideoFrameColours : public ::testing::TestWithParam<kesto::testing::YuvSample> {};

TEST_P(VideoFrameColours, ReadAsRgbaInTheirOwnStandard) {
    const auto& c = GetParam();
    Texture texture(8, 6);
    texture.video = TestVideoFrames::Shared(8, 6, c.value, c.space, c.range);
    ASSERT_NE(texture.video, nullptr);
    const auto rgba = texture.RgbaPixels();
    ASSERT_EQ(rgba.size(), 8u * 6 * 4);
    const std::array<int, 4> expected = {0x33, 0x66, 0xCC, 0xFF};
    // The index modulo 4 picks the channel, so 0x33 (51) accepts 48 to 54. The tolerance absorbs
    // rounding in the YUV round trip.
    for (std::size_t i = 0; i < rgba.size(); ++i) ASSERT_NEAR(rgba[i], expected[i % 4], 3) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(Standards, VideoFrameColours, ::testing::ValuesIn(TestVideoFrames::Samples3366CC()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TextureRgbaPixels, AreThePixelsThemselvesWithoutAVideoFrame) {
    Texture texture(2, 1);
    texture.pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(texture.RgbaPixels(), texture.pixels);
}

}  // namespace

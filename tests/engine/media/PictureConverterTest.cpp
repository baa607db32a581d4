#include "engine/media/PictureConverter.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/TestVideoFrames.h"

using kesto::engine::PictureConverter;

namespace {

constexpr std::size_t GUARD_BYTES = 512;
constexpr std::uint8_t GUARD = 0xA5;

struct FrameDeleter {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;

// A decoded picture of one colour, as a decoder hands it over: planes with the decoder's own
// aligned line sizes, in #3366CC (BT.601, limited range).
FramePtr SolidPicture(int width, int height, AVPixelFormat format) {
    return FramePtr(kesto::testing::TestVideoFrames::Make(width, height, {0x64, 0xB4, 0x62}, format));
}

struct SizeCase {
    int width;
    int height;
    AVPixelFormat format;
};

class PictureSizes : public ::testing::TestWithParam<SizeCase> {};

}  // namespace

// The converter works in blocks wider than the rows of a narrow picture; none of its writes may
// land past the picture, which a guard after it shows.
TEST_P(PictureSizes, FillExactlyThePictureInItsColour) {
    const auto [width, height, format] = GetParam();
    const auto picture = SolidPicture(width, height, format);
    ASSERT_NE(picture, nullptr);
    const std::size_t size = static_cast<std::size_t>(width) * height * 4;
    std::vector<std::uint8_t> buffer(size + GUARD_BYTES, GUARD);

    PictureConverter converter;
    ASSERT_TRUE(converter.Convert(picture.get(), width, height, std::span(buffer).first(size)));

    for (std::size_t i = size; i < buffer.size(); ++i) {
        ASSERT_EQ(buffer[i], GUARD) << "written " << i - size << " bytes past the picture";
    }
    const std::uint8_t expected[4] = {0x33, 0x66, 0xCC, 0xFF};
    for (std::size_t i = 0; i < size; ++i) ASSERT_NEAR(buffer[i], expected[i % 4], 6) << "byte " << i;
}

INSTANTIATE_TEST_SUITE_P(NarrowAndOdd, PictureSizes,
                         ::testing::Values(SizeCase{2, 2, AV_PIX_FMT_YUV420P}, SizeCase{4, 4, AV_PIX_FMT_YUV420P},
                                           SizeCase{6, 6, AV_PIX_FMT_YUV420P}, SizeCase{10, 10, AV_PIX_FMT_YUV420P},
                                           SizeCase{24, 16, AV_PIX_FMT_YUV420P}, SizeCase{426, 240, AV_PIX_FMT_YUV420P},
                                           SizeCase{3, 5, AV_PIX_FMT_YUV444P}, SizeCase{17, 9, AV_PIX_FMT_YUV444P},
                                           SizeCase{1, 1, AV_PIX_FMT_YUV444P}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST(PictureConverter, RefusesABufferTooSmallForThePicture) {
    const auto picture = SolidPicture(8, 8, AV_PIX_FMT_YUV420P);
    std::vector<std::uint8_t> buffer(8 * 8 * 4 - 1, GUARD);
    PictureConverter converter;
    EXPECT_FALSE(converter.Convert(picture.get(), 8, 8, buffer));
}

#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/media/VideoFrame.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace kesto::testing {

// One value for each plane of a YUV picture.
struct Yuv {
    std::uint8_t y = 0, u = 0, v = 0;
};

// One colour as a video encodes it in one colour standard.
struct YuvSample {
    const char* name;
    Yuv value;
    AVColorSpace space;
    AVColorRange range;
};

// Decoded-looking video frames made by hand, every pixel the same YUV value.
class TestVideoFrames {
public:
    // A frame of that format and colour description; the caller frees it (av_frame_free).
    static AVFrame* Make(int width, int height, Yuv value, AVPixelFormat format = AV_PIX_FMT_YUV420P,
                         AVColorSpace space = AVCOL_SPC_UNSPECIFIED, AVColorRange range = AVCOL_RANGE_MPEG);
    // Such a frame handed on as a VideoFrame (empty when VideoFrame will not take it).
    static std::shared_ptr<const engine::VideoFrame> Shared(int width, int height, Yuv value,
                                                            AVColorSpace space = AVCOL_SPC_UNSPECIFIED,
                                                            AVColorRange range = AVCOL_RANGE_MPEG);
    // The RGB colour #3366CC in each standard renderers convert by (BT.601 and BT.709 studio
    // range, BT.601 full range); read by the wrong standard it comes out several steps off.
    static const std::vector<YuvSample>& Samples3366CC();
};

}  // namespace kesto::testing

/*
 * Fills planar YUV frames with one value per plane and tags them with a colour space and range.
 * Shared wraps such a frame for the engine, and the samples supply values whose RGB colour is
 * known.
 */
#include "tests/support/TestVideoFrames.h"

#include <cstring>

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace kesto::testing {

AVFrame* TestVideoFrames::Make(int width, int height, Yuv value, AVPixelFormat format, AVColorSpace space,
                               AVColorRange range) {
    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    frame->colorspace = space;
    frame->color_range = range;
    // The buffer is sized from the format, width and height, so those must be set first.
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    const AVPixFmtDescriptor* layout = av_pix_fmt_desc_get(format);
    const std::uint8_t values[3] = {value.y, value.u, value.v};
    for (int plane = 0; plane < 3; ++plane) {
        const int shiftX = plane == 0 ? 0 : layout->log2_chroma_w;
        const int shiftY = plane == 0 ? 0 : layout->log2_chroma_h;
        // Negating around the shift rounds up, so odd sizes keep their last chroma row: height 5
        // with shift 1 gives 3 rows, not 2.
        const int rows = -((-height) >> shiftY);
        const int columns = -((-width) >> shiftX);
        for (int row = 0; row < rows; ++row) {
            // Filled row by row because linesize may be larger than the visible width.
            std::memset(frame->data[plane] + static_cast<std::ptrdiff_t>(row) * frame->linesize[plane], values[plane],
                        static_cast<std::size_t>(columns));
        }
    }
    return frame;
}

std::shared_ptr<const engine::VideoFrame> TestVideoFrames::Shared(int width, int height, Yuv value, AVColorSpace space,
                                                                  AVColorRange range) {
    AVFrame* frame = Make(width, height, value, AV_PIX_FMT_YUV420P, space, range);
    auto shared = engine::VideoFrame::Share(frame);
    av_frame_free(&frame);
    return shared;
}

const std::vector<YuvSample>& TestVideoFrames::Samples3366CC() {
    // Full-range BT.601 luma is 0.299 * 51 + 0.587 * 102 + 0.114 * 204 = 98; studio range squeezes
    // it to 16 + 98.4 * 219 / 255 = 100.
    static const std::vector<YuvSample> samples = {
        {"Bt601", {100, 180, 98}, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_MPEG},
        {"Bt709", {101, 178, 101}, AVCOL_SPC_BT709, AVCOL_RANGE_MPEG},
        {"Bt601FullRange", {98, 188, 94}, AVCOL_SPC_SMPTE170M, AVCOL_RANGE_JPEG},
    };
    return samples;
}

}  // namespace kesto::testing

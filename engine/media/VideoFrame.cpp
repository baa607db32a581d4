/*
 * Wraps a decoded FFmpeg picture for the renderer without converting it. Share tests pixel format,
 * size and colours in turn and then takes its own reference to the frame; a null result at any
 * step leaves the picture to the caller. The planes and the RGBA conversion both read that one
 * held frame.
 */
#include "engine/media/VideoFrame.h"

#include <optional>

#include "engine/media/PictureConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace kesto::engine {

namespace {

// The colour standard a renderer can apply to the picture, if any. Unspecified counts as BT.601,
// as the RGBA conversion has always taken it.
std::optional<YuvColors> ColorsOf(const AVFrame& picture) {
    // The YUVJ420P format itself means full range, so it counts even when color_range does not say
    // so.
    const bool fullRange = picture.color_range == AVCOL_RANGE_JPEG || picture.format == AV_PIX_FMT_YUVJ420P;
    switch (picture.colorspace) {
        case AVCOL_SPC_UNSPECIFIED:
        case AVCOL_SPC_BT470BG:
        case AVCOL_SPC_SMPTE170M: return fullRange ? YuvColors::Bt601FullRange : YuvColors::Bt601;
        case AVCOL_SPC_BT709:
            // YuvColors has no full-range BT.709, so Share returns null for such a picture.
            if (fullRange) return std::nullopt;
            return YuvColors::Bt709;
        default: return std::nullopt;
    }
}

}  // namespace

std::shared_ptr<const VideoFrame> VideoFrame::Share(const AVFrame* decoded) {
    if (!decoded || (decoded->format != AV_PIX_FMT_YUV420P && decoded->format != AV_PIX_FMT_YUVJ420P)) return nullptr;
    if (decoded->width <= 0 || decoded->height <= 0 || decoded->width % 2 != 0 || decoded->height % 2 != 0) {
        return nullptr;
    }
    const auto colors = ColorsOf(*decoded);
    if (!colors) return nullptr;
    AVFrame* reference = av_frame_clone(decoded);
    if (!reference) return nullptr;
    return std::shared_ptr<const VideoFrame>(new VideoFrame(reference, *colors));
}

VideoFrame::VideoFrame(AVFrame* reference, YuvColors yuvColors) : frame(reference), colors(yuvColors) {}

// Drops only this object's reference; planes obtained from PlaneAt must not be used after it.
VideoFrame::~VideoFrame() { av_frame_free(&frame); }

int VideoFrame::Width() const { return frame->width; }

int VideoFrame::Height() const { return frame->height; }

VideoFrame::Plane VideoFrame::PlaneAt(int index) const { return Plane{frame->data[index], frame->linesize[index]}; }

bool VideoFrame::ConvertToRgba(std::span<std::uint8_t> rgba) const {
    PictureConverter converter;
    return converter.Convert(frame, frame->width, frame->height, rgba);
}

}  // namespace kesto::engine

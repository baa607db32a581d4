#include "engine/media/PictureConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace kesto::engine {

PictureConverter::~PictureConverter() {
    av_frame_free(&converted);
    sws_freeContext(scaler);
}

bool PictureConverter::Convert(const AVFrame* picture, int width, int height, std::span<std::uint8_t> rgba) {
    if (rgba.size() < static_cast<std::size_t>(width) * height * 4) return false;
    SwsContext* cached =
        sws_getCachedContext(scaler, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                             width, height, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!cached) return false;
    if (cached != scaler || picture->colorspace != colorspace || picture->color_range != colorRange) {
        scaler = cached;
        colorspace = picture->colorspace;
        colorRange = picture->color_range;
        // High-definition video uses other colour coefficients than the default (BT.601).
        const int space = colorspace == AVCOL_SPC_UNSPECIFIED ? SWS_CS_DEFAULT : colorspace;
        sws_setColorspaceDetails(scaler, sws_getCoefficients(space), colorRange == AVCOL_RANGE_JPEG,
                                 sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    }
    // libswscale writes whole SIMD blocks, past the end of the rows of a narrow picture: it gets
    // a frame with aligned, padded rows, and only the picture's own bytes are copied out.
    if (!EnsureConverted(width, height)) return false;
    sws_scale(scaler, picture->data, picture->linesize, 0, picture->height, converted->data, converted->linesize);
    av_image_copy_plane(rgba.data(), width * 4, converted->data[0], converted->linesize[0], width * 4, height);
    return true;
}

bool PictureConverter::EnsureConverted(int width, int height) {
    if (converted && converted->width == width && converted->height == height) return true;
    av_frame_free(&converted);
    converted = av_frame_alloc();
    if (!converted) return false;
    converted->format = AV_PIX_FMT_RGBA;
    converted->width = width;
    converted->height = height;
    // Alignment 0: what this machine's SIMD code needs, with FFmpeg's padding after the rows.
    if (av_frame_get_buffer(converted, 0) < 0) {
        av_frame_free(&converted);
        return false;
    }
    return true;
}

}  // namespace kesto::engine

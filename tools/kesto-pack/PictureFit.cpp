/*
 * Cuts the middle out of a picture in the target's shape and scales it with libswscale to the
 * exact size. Cover chooses the crop and owns the scaler, which it frees after use; Scale runs it
 * and returns a tightly packed RGBA texture.
 */
#include "tools/kesto-pack/PictureFit.h"

#include <algorithm>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace kesto::pack {

std::optional<engine::Texture> PictureFit::Cover(const engine::Texture& picture, int width, int height) {
    if (picture.Empty() || width <= 0 || height <= 0) return std::nullopt;
    // The largest part of the picture with the target's shape, in the middle.
    int cropWidth = picture.width;
    // Tries the full width first. For 1920x1080 into 320x240 that needs 1440 rows, more than there
    // are, so the full height is kept and the width becomes 1440, with 240 columns cut from each
    // side.
    int cropHeight = static_cast<int>(static_cast<long long>(picture.width) * height / width);
    if (cropHeight > picture.height) {
        cropHeight = picture.height;
        cropWidth = static_cast<int>(static_cast<long long>(picture.height) * width / height);
    }
    // For very thin pictures the division can round to 0, which is no valid size for the scaler.
    cropWidth = std::clamp(cropWidth, 1, picture.width);
    cropHeight = std::clamp(cropHeight, 1, picture.height);
    const int left = (picture.width - cropWidth) / 2;
    const int top = (picture.height - cropHeight) / 2;

    SwsContext* scaler = sws_getContext(cropWidth, cropHeight, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_RGBA,
                                        SWS_AREA, nullptr, nullptr, nullptr);
    if (!scaler) return std::nullopt;
    // Starting at the crop's corner with the whole picture's stride selects the crop without
    // copying it.
    const std::uint8_t* source[4] = {picture.Pixel(left, top), nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {picture.width * 4, 0, 0, 0};
    auto fitted = Scale(scaler, source, sourceStrides, cropHeight, width, height);
    sws_freeContext(scaler);
    return fitted;
}

std::optional<engine::Texture> PictureFit::Scale(SwsContext* scaler, const std::uint8_t* const planes[],
                                                 const int strides[], int sourceHeight, int width, int height) {
    AVFrame* padded = av_frame_alloc();
    padded->format = AV_PIX_FMT_RGBA;
    padded->width = width;
    padded->height = height;
    std::optional<engine::Texture> texture;
    // On failure the texture stays empty, and the frame is freed either way.
    if (av_frame_get_buffer(padded, 0) >= 0) {
        sws_scale(scaler, planes, strides, 0, sourceHeight, padded->data, padded->linesize);
        texture.emplace(width, height);
        const auto rowBytes = static_cast<std::size_t>(width) * 4;
        for (int y = 0; y < height; ++y) {
            // The frame's rows may be padded for alignment and the texture's are not, so rows are
            // copied one at a time.
            std::memcpy(texture->Pixel(0, y), padded->data[0] + static_cast<std::ptrdiff_t>(y) * padded->linesize[0],
                        rowBytes);
        }
    }
    av_frame_free(&padded);
    return texture;
}

}  // namespace kesto::pack

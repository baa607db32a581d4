#include "tools/kesto-pack/PictureFit.h"

#include <algorithm>

extern "C" {
#include <libswscale/swscale.h>
}

namespace kesto::pack {

std::optional<engine::Texture> PictureFit::Cover(const engine::Texture& picture, int width, int height) {
    if (picture.Empty() || width <= 0 || height <= 0) return std::nullopt;
    // The largest part of the picture with the target's shape, in the middle.
    int cropWidth = picture.width;
    int cropHeight = static_cast<int>(static_cast<long long>(picture.width) * height / width);
    if (cropHeight > picture.height) {
        cropHeight = picture.height;
        cropWidth = static_cast<int>(static_cast<long long>(picture.height) * width / height);
    }
    cropWidth = std::clamp(cropWidth, 1, picture.width);
    cropHeight = std::clamp(cropHeight, 1, picture.height);
    const int left = (picture.width - cropWidth) / 2;
    const int top = (picture.height - cropHeight) / 2;

    SwsContext* scaler = sws_getContext(cropWidth, cropHeight, AV_PIX_FMT_RGBA, width, height, AV_PIX_FMT_RGBA,
                                        SWS_AREA, nullptr, nullptr, nullptr);
    if (!scaler) return std::nullopt;
    engine::Texture fitted(width, height);
    const std::uint8_t* source[4] = {picture.Pixel(left, top), nullptr, nullptr, nullptr};
    const int sourceStrides[4] = {picture.width * 4, 0, 0, 0};
    std::uint8_t* target[4] = {fitted.pixels.data(), nullptr, nullptr, nullptr};
    const int targetStrides[4] = {width * 4, 0, 0, 0};
    sws_scale(scaler, source, sourceStrides, 0, cropHeight, target, targetStrides);
    sws_freeContext(scaler);
    return fitted;
}

}  // namespace kesto::pack

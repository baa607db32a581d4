#pragma once

#include <cstdint>
#include <optional>

#include "engine/media/Texture.h"

extern "C" {
struct SwsContext;
}

namespace kesto::pack {

// Sizes video pictures for the catalogue. Any thread; no state.
class PictureFit {
public:
    // The picture scaled to cover width x height exactly: the middle of the picture, cut to that
    // shape, so nothing is stretched and no bars are added. std::nullopt for an empty picture or
    // size.
    static std::optional<engine::Texture> Cover(const engine::Texture& picture, int width, int height);

    // Runs `scaler`, whose output is RGBA at width x height, on the source planes. swscale
    // writes whole SIMD blocks, past the end of the last row when the width is not a multiple of
    // its block, so it writes into a padded frame and the rows are copied out.
    static std::optional<engine::Texture> Scale(SwsContext* scaler, const std::uint8_t* const planes[],
                                                const int strides[], int sourceHeight, int width, int height);
};

}  // namespace kesto::pack

#pragma once

#include <optional>

#include "engine/media/Texture.h"

namespace kesto::pack {

// Sizes video pictures for the catalogue. Any thread; no state.
class PictureFit {
public:
    // The picture scaled to cover width x height exactly: the middle of the picture, cut to that
    // shape, so nothing is stretched and no bars are added. std::nullopt for an empty picture or
    // size.
    static std::optional<engine::Texture> Cover(const engine::Texture& picture, int width, int height);
};

}  // namespace kesto::pack

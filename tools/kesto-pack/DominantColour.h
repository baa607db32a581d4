#pragma once

#include <string>

#include "engine/media/Texture.h"

namespace kesto::pack {

// The colour a picture mostly is, as the catalogue's colour code. Any thread; no state.
class DominantColour {
public:
    // The mean of the pixels in the most crowded cell of a coarse colour grid (8 steps a
    // channel), so a large plain area wins over many scattered shades; transparent pixels do not
    // count. Written "#RRGGBB" in upper case, the plain form every reader of the catalogue
    // parses. An empty or fully transparent picture gives "#FFFFFF", which leaves the card as
    // drawn.
    static std::string CodeOf(const engine::Texture& picture);
};

}  // namespace kesto::pack

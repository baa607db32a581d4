#pragma once

#include <cstdint>

#include "engine/render/Rect.h"

namespace kesto::engine {

// What a stretch of measured draws amounts to on the target.
struct MeasuredArea {
    std::uint64_t signature = 0;  // equal for draws that look the same
    Rect bounds;                  // whole pixels that any of the draws may touch; empty: none
    Rect opaque;                  // whole pixels one of the draws covers without showing through
};

}  // namespace kesto::engine

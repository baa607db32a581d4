#pragma once

#include <optional>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/ui/Vec2.h"

namespace kesto::engine {

class Graphic;

// One graphic to draw this frame, with everything the tree above it decides.
struct UiItem {
    Graphic* graphic = nullptr;
    Rect rect;
    Vec2 scale{1, 1};            // product of the scales above and of the object's own
    float alpha = 1;             // product of the canvas groups above
    std::optional<Rect> clip;    // intersection of the masks above; absent: not clipped
    bool blocksRaycasts = true;  // false under a canvas group that lets the pointer through
};

// The widgets as they stand: every enabled graphic on an active object under an enabled root
// canvas, in drawing order (canvases by sort order, then parent before children, later
// siblings after). Drawing walks it forwards and the pointer backwards, so what is seen on top
// is what is hit.
class UiTree {
public:
    static std::vector<UiItem> Collect();
};

}  // namespace kesto::engine

#pragma once

#include "engine/core/Component.h"
#include "engine/render/Rect.h"
#include "engine/ui/Vec2.h"

namespace kesto::engine {

// A widget's rectangle, anchored to its parent's rectangle. All fractions are 0..1 with the
// origin at the top left and y growing downwards, like the screen. The object's transform.scale
// scales the rectangle around its pivot, and with it everything below it.
class RectTransform : public Component {
public:
    // Where a rectangle ended up on the screen, and the scale it passes on to its children
    // (sizes and offsets below it are in unscaled pixels).
    struct Placement {
        Rect rect;
        Vec2 scale{1, 1};
    };

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    // Size added to the distance between the anchors, in the parent's unscaled pixels.
    Vec2 sizeDelta{100, 100};
    // Offset of the pivot from the point the anchors and the pivot name inside the parent.
    Vec2 anchoredPosition{0, 0};

    // Anchored at one point of the parent with a fixed size.
    void SetFixed(Vec2 anchor, Vec2 size, Vec2 position = {0, 0});
    // Stretched between two anchors, inset by `inset` pixels on every side.
    void SetStretched(Vec2 min = {0, 0}, Vec2 max = {1, 1}, float inset = 0);

    // The rectangle on the screen, from the canvas down.
    Placement WorldPlacement() const;
    Rect WorldRect() const { return WorldPlacement().rect; }
    // The placement this object's rectangle is laid out in: the nearest parent with a
    // rectangle, the canvas, or the screen.
    Placement ParentPlacement() const;

    // Lays this rectangle out inside `parent` (no parents are looked at).
    Placement PlaceIn(const Placement& parent) const;

    // The whole screen as a placement.
    static Placement Screen();
};

}  // namespace kesto::engine

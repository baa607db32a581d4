#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Vec2.h"

namespace kesto::engine {

// How a canvas maps its widgets onto the screen.
enum class CanvasScale {
    // Sizes are screen pixels; the canvas is the whole screen.
    ConstantPixelSize,
    // Widgets are laid out against `referenceResolution` and the whole layout is scaled to the
    // screen keeping its shape: matching the width on a screen narrower than the reference's
    // shape, the height on a wider one, centred with empty bands (letterbox) on the other sides.
    // Nothing of the canvas is drawn or hit in the bands.
    ScaleWithScreenSize,
};

// The root of a widget tree. Canvases draw in ascending sort order (equal orders in creation
// order), so a higher order is on top and takes the pointer first. A canvas that is switched
// off (SetEnabled(false)) draws nothing and takes no input.
class Canvas : public Component {
public:
    Canvas() = default;
    explicit Canvas(int order, CanvasScale scale = CanvasScale::ConstantPixelSize)
        : sortOrder(order), scaleMode(scale) {}

    int sortOrder = 0;
    CanvasScale scaleMode = CanvasScale::ConstantPixelSize;
    Vec2 referenceResolution{1280, 720};

    // Where the canvas lies on the screen and the scale it passes on to its widgets.
    RectTransform::Placement ScreenPlacement() const;
    // The placement of `mode` on a screen of `width` x `height` pixels.
    static RectTransform::Placement PlacementOn(float width, float height, CanvasScale mode, Vec2 reference);

    // Active, enabled canvases that are not inside another canvas, bottom first.
    static std::vector<Canvas*> RootCanvases();
};

}  // namespace kesto::engine

/*
 * Turns a screen size and a canvas's scale settings into a rectangle and a scale, and gathers the
 * canvases that head their own trees. ScreenPlacement feeds the current screen size to the
 * arithmetic in PlacementOn, which reads no state of its own. The list is gathered afresh on each
 * call.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Application.h"

namespace kesto::engine {

namespace {
bool InsideAnotherCanvas(const GameObject* object) {
    for (GameObject* above = object->parent(); above; above = above->parent()) {
        if (above->GetComponent<Canvas>()) return true;
    }
    return false;
}
}  // namespace

RectTransform::Placement Canvas::PlacementOn(float width, float height, CanvasScale mode, Vec2 reference) {
    const bool usable = width > 0 && height > 0 && reference.x > 0 && reference.y > 0;
    // The ratios below divide by the reference, so a zero side must not get past here.
    if (mode == CanvasScale::ConstantPixelSize || !usable) return {Rect{0, 0, width, height}, Vec2{1, 1}};
    // The smaller of the two ratios keeps the whole reference area on the screen.
    const float scale = std::min(width / reference.x, height / reference.y);
    const float scaledWidth = reference.x * scale;
    const float scaledHeight = reference.y * scale;
    // A 1280 x 720 reference on a 1000 x 1000 screen gives scale 0.78125: a 1000 x 562.5 area,
    // 218.75 down from the top.
    return {Rect{(width - scaledWidth) / 2, (height - scaledHeight) / 2, scaledWidth, scaledHeight},
            Vec2{scale, scale}};
}

RectTransform::Placement Canvas::ScreenPlacement() const {
    return PlacementOn(static_cast<float>(Application::ScreenWidth()), static_cast<float>(Application::ScreenHeight()),
                       scaleMode, referenceResolution);
}

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> canvases;
    for (GameObject* root : World::Roots()) {
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>()) {
            if (canvas->enabled() && !InsideAnotherCanvas(canvas->gameObject())) canvases.push_back(canvas);
        }
    }
    // Stable, so equal orders stay as the walk over the roots found them.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

}  // namespace kesto::engine

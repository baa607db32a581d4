/*
 * Works out where a widget lands on the screen from its anchors, pivot, size and offset.
 * WorldPlacement gets the surrounding area from ParentPlacement, which calls WorldPlacement on the
 * nearest ancestor with a rectangle, so the calls climb until a canvas or the screen ends them.
 * PlaceIn then lays out one level at a time on the way back. No result is stored, so a changed
 * anchor or scale shows at the next call.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"

namespace kesto::engine {

void RectTransform::SetFixed(Vec2 anchor, Vec2 size, Vec2 position) {
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
}

void RectTransform::SetStretched(Vec2 min, Vec2 max, float inset) {
    anchorMin = min;
    anchorMax = max;
    // Negative because sizeDelta is added to the distance between the anchors: with a centred
    // pivot, an inset of 10 gives -20 and takes 10 off each side.
    sizeDelta = {-2 * inset, -2 * inset};
    anchoredPosition = {0, 0};
}

RectTransform::Placement RectTransform::Screen() {
    return {Rect{0, 0, static_cast<float>(Application::ScreenWidth()), static_cast<float>(Application::ScreenHeight())},
            Vec2{1, 1}};
}

RectTransform::Placement RectTransform::ParentPlacement() const {
    for (GameObject* above = gameObject()->parent(); above; above = above->parent()) {
        // An ancestor with both components still counts as a canvas, since WorldPlacement looks
        // for one first.
        if (auto* rect = above->GetComponent<RectTransform>()) return rect->WorldPlacement();
        if (auto* canvas = above->GetComponent<Canvas>()) return canvas->ScreenPlacement();
    }
    return Screen();
}

RectTransform::Placement RectTransform::WorldPlacement() const {
    // A canvas is the root of its widgets: its rectangle is its place on the screen, whatever its
    // anchors say.
    if (auto* canvas = gameObject()->GetComponent<Canvas>()) return canvas->ScreenPlacement();
    return PlaceIn(ParentPlacement());
}

RectTransform::Placement RectTransform::PlaceIn(const Placement& parent) const {
    const Rect& area = parent.rect;
    const float left = area.x + anchorMin.x * area.width;
    const float right = area.x + anchorMax.x * area.width;
    const float top = area.y + anchorMin.y * area.height;
    const float bottom = area.y + anchorMax.y * area.height;
    const float width = right - left + sizeDelta.x * parent.scale.x;
    const float height = bottom - top + sizeDelta.y * parent.scale.y;
    // In a parent at x 0, 800 wide with scale 1, anchors and pivot at 0.5, a size of 100 and an
    // offset of 20 put the pivot at 420 and the left edge at 370.
    const float pivotX = left + pivot.x * (right - left) + anchoredPosition.x * parent.scale.x;
    const float pivotY = top + pivot.y * (bottom - top) + anchoredPosition.y * parent.scale.y;
    Rect laidOut{pivotX - pivot.x * width, pivotY - pivot.y * height, width, height};

    if (auto* fitter = gameObject()->GetComponent<AspectRatioFitter>(); fitter && fitter->enabled()) {
        laidOut = fitter->Fit(laidOut, area, pivot.x, pivot.y);
    }

    // The object's own scale works around the pivot and multiplies into everything below.
    const Vec3& scale = gameObject()->transform.scale;
    // Taken from laidOut again, since the fitter may have changed the rectangle.
    const float scaledPivotX = laidOut.x + pivot.x * laidOut.width;
    const float scaledPivotY = laidOut.y + pivot.y * laidOut.height;
    const float scaledWidth = laidOut.width * scale.x;
    const float scaledHeight = laidOut.height * scale.y;
    return {
        Rect{scaledPivotX - pivot.x * scaledWidth, scaledPivotY - pivot.y * scaledHeight, scaledWidth, scaledHeight},
        Vec2{parent.scale.x * scale.x, parent.scale.y * scale.y}};
}

}  // namespace kesto::engine

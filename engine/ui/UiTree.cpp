/*
 * Flattens the object trees under the root canvases into one list of graphics in drawing order.
 * Walk goes depth first and carries placement, alpha, clip and pointer blocking down with it. That
 * state is passed by value, so what one child changes reaches its own descendants but not its
 * siblings. Each item copies the state as it stands when it is added, which makes the order of the
 * steps in Walk matter.
 */
#include "engine/ui/UiTree.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace kesto::engine {

namespace {
struct Inherited {
    RectTransform::Placement placement;
    float alpha = 1;
    std::optional<Rect> clip;
    bool blocksRaycasts = true;
};

void Walk(GameObject* object, Inherited state, std::vector<UiItem>& items) {
    // Returning here leaves out the whole subtree, not just this object.
    if (object->IsMarkedForDestroy() || !object->activeSelf()) return;
    if (auto* canvas = object->GetComponent<Canvas>()) {
        // A canvas replaces the inherited placement with its own, where a plain rectangle is
        // placed inside it.
        state.placement = canvas->ScreenPlacement();
        // What a scaled layout parks outside its area (a toast waiting above it) must not show in
        // the bands beside it.
        if (canvas->scaleMode == CanvasScale::ScaleWithScreenSize) {
            state.clip = state.clip ? state.clip->Intersect(state.placement.rect) : state.placement.rect;
        }
    } else if (auto* rect = object->GetComponent<RectTransform>()) {
        state.placement = rect->PlaceIn(state.placement);
    }
    // Nested groups multiply: 0.5 inside 0.5 gives 0.25. Once a group lets the pointer through, no
    // group below it can block again.
    if (auto* group = object->GetComponent<CanvasGroup>(); group && group->enabled()) {
        state.alpha *= group->alpha;
        state.blocksRaycasts = state.blocksRaycasts && group->blocksRaycasts;
    }
    for (const auto& component : object->Components()) {
        auto* graphic = dynamic_cast<Graphic*>(component.get());
        if (!graphic || !graphic->enabled() || graphic->IsMarkedForDestroy()) continue;
        items.push_back(
            {graphic, state.placement.rect, state.placement.scale, state.alpha, state.clip, state.blocksRaycasts});
    }
    // Applied after the object's own graphics were added, so a mask clips its children but not
    // itself.
    if (auto* mask = object->GetComponent<RectMask>(); mask && mask->enabled()) {
        state.clip = state.clip ? state.clip->Intersect(state.placement.rect) : state.placement.rect;
    }
    for (GameObject* child : object->Children()) Walk(child, state, items);
}
}  // namespace

std::vector<UiItem> UiTree::Collect() {
    std::vector<UiItem> items;
    for (Canvas* canvas : Canvas::RootCanvases()) {
        Inherited top;
        top.placement = canvas->ScreenPlacement();
        Walk(canvas->gameObject(), top, items);
    }
    return items;
}

}  // namespace kesto::engine

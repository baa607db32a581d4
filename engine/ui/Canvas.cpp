#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace kesto::engine {

namespace {
bool InsideAnotherCanvas(const GameObject* object) {
    for (GameObject* above = object->parent(); above; above = above->parent()) {
        if (above->GetComponent<Canvas>()) return true;
    }
    return false;
}
}  // namespace

std::vector<Canvas*> Canvas::RootCanvases() {
    std::vector<Canvas*> canvases;
    for (GameObject* root : World::Roots()) {
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>()) {
            if (canvas->enabled() && !InsideAnotherCanvas(canvas->gameObject())) canvases.push_back(canvas);
        }
    }
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    return canvases;
}

}  // namespace kesto::engine

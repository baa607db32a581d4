/*
 * Builds fixed-size rectangles under a parent by adding a child object pinned to the parent's
 * top-left corner; the coloured kind is the same child with an image on it.
 */
#include "engine/ui/UiBox.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace kesto::engine {

GameObject* UiBox::TopLeft(GameObject* parent, const std::string& name, float x, float y, float width, float height) {
    auto* object = GameObject::Create(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    // With both anchors on one point the parent's size adds nothing, so sizeDelta is the size
    // itself.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->sizeDelta = {width, height};
    rect->anchoredPosition = {x, y};
    return object;
}

GameObject* UiBox::Panel(GameObject* parent, const std::string& name, float x, float y, float width, float height,
                         Color color) {
    auto* object = TopLeft(parent, name, x, y, width, height);
    object->AddComponent<Image>(color);
    return object;
}

}  // namespace kesto::engine

/*
 * Makes the basic parts of a scene: child objects with a rectangle, and the images, labels,
 * colours and pictures that go on them. Widget and Stretched create the child first and then pass
 * it through Rect, so the layout calls have a rectangle to work on. The helpers that take an
 * object use it at once, so it must exist already.
 */
#include "scenes/SceneKit.h"

#include "engine/core/GameObject.h"
#include "engine/store/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace kesto::scenes {

using engine::GameObject;

engine::RectTransform* SceneKit::Rect(GameObject* object) {
    auto* rect = object->GetComponent<engine::RectTransform>();
    return rect ? rect : object->AddComponent<engine::RectTransform>();
}

GameObject* SceneKit::Widget(GameObject* parent, const std::string& name, engine::Vec2 anchor, engine::Vec2 size,
                             engine::Vec2 position, engine::Vec2 pivot) {
    auto* object = GameObject::Create(name, parent);
    auto* rect = Rect(object);
    rect->SetFixed(anchor, size, position);
    rect->pivot = pivot;
    return object;
}

// The anchors (0, 0) and (1, 1) are opposite corners of the parent, so the child follows the
// parent's size.
GameObject* SceneKit::Stretched(GameObject* parent, const std::string& name, float inset) {
    auto* object = GameObject::Create(name, parent);
    Rect(object)->SetStretched({0, 0}, {1, 1}, inset);
    return object;
}

// A mistyped colour shows up as white instead of stopping the scene from being built.
engine::Color SceneKit::Hex(const char* text) { return engine::Color::Parse(text).value_or(engine::Color::White()); }

std::optional<engine::Sprite> SceneKit::Picture(const char* path) { return engine::Resources::LoadSprite(path); }

engine::Image* SceneKit::AddImage(GameObject* object, Taps taps) {
    auto* image = object->AddComponent<engine::Image>();
    image->raycastTarget = taps == Taps::Taken;
    return image;
}

engine::Label* SceneKit::AddLabel(GameObject* object, const std::string& text, int size, const LabelStyle& style) {
    auto* label = object->AddComponent<engine::Label>(text, size);
    label->color = style.color;
    label->weight = style.weight;
    label->raycastTarget = false;
    return label;
}

}  // namespace kesto::scenes

/*
 * Builds the basic pieces of the ad screens; Text goes through Box, so each label sits on a child
 * object with its own rectangle.
 */
#include "sdk/vast/VastWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace kesto::sdk::vast {

engine::GameObject* VastWidgets::Box(engine::GameObject* parent, const std::string& name) {
    auto* object = engine::GameObject::Create(name, parent);
    object->AddComponent<engine::RectTransform>();
    return object;
}

engine::Label* VastWidgets::Text(engine::GameObject* parent, const std::string& text, int size) {
    auto* label = Box(parent, "Label")->AddComponent<engine::Label>(text, size);
    label->color = engine::Color::White();
    label->weight = engine::FontWeight::Bold;
    // A press on the text must reach the button it labels, as in the corner buttons of the video
    // panel.
    label->raycastTarget = false;
    label->gameObject()->GetComponent<engine::RectTransform>()->SetStretched();
    return label;
}

engine::Color VastWidgets::Hex(const char* text) { return engine::Color::Parse(text).value_or(engine::Color::White()); }

}  // namespace kesto::sdk::vast

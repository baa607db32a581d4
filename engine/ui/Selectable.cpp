/*
 * Holds a control's pressed and interactable flags and shows them as a tint on its target graphic.
 * The methods that change a flag call ApplyTint afterwards, so the graphic follows the state.
 */
#include "engine/ui/Selectable.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace kesto::engine {

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
    ApplyTint();
}

void Selectable::OnDisable() {
    pressed = false;
    ApplyTint();
}

void Selectable::SetInteractable(bool value) {
    interactable = value;
    // Ends a press under way, so the release that follows finds IsPressed false.
    if (!interactable) pressed = false;
    ApplyTint();
}

void Selectable::OnPointerDown(const PointerEvent&) {
    if (!Responds()) return;
    pressed = true;
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEvent&) {
    pressed = false;
    ApplyTint();
}

void Selectable::ApplyTint() {
    if (!targetGraphic) return;
    // Checked first, so the disabled tint wins over the pressed one.
    if (!interactable) targetGraphic->SetStateTint(disabledTint);
    else if (pressed) targetGraphic->SetStateTint(pressedTint);
    else targetGraphic->SetStateTint(Color::White());
}

void Selectable::TraceEvent(const char* op) const {
    Trace::Emit([&] { return Trace::Json{{"ev", "ui"}, {"op", op}, {"path", gameObject()->Path()}}; });
}

}  // namespace kesto::engine

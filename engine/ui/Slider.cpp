/*
 * Turns the pointer's horizontal place over the slider into a value and moves the fill and handle
 * to match. Presses and drags go through FollowPointer to SetValue, which stores and shows the
 * value before it notifies.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace kesto::engine {

void Slider::Awake() {
    Selectable::Awake();
    ShowValue();
}

void Slider::SetValue(float newValue, ChangeNotice notice) {
    // NaN and infinities become 0; std::clamp alone would let NaN through.
    const float clamped = std::isfinite(newValue) ? std::clamp(newValue, 0.0f, 1.0f) : 0.0f;
    const bool changed = clamped != value;
    value = clamped;
    ShowValue();
    if (changed && notice == ChangeNotice::Notify) onValueChanged.Invoke(value);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (!Responds()) return;
    onPointerDown.Invoke();
    FollowPointer(event);
}

void Slider::OnPointerUp(const PointerEvent& event) {
    // Read before the base call clears it, so a release without an accepted press raises no event.
    const bool wasPressed = IsPressed();
    Selectable::OnPointerUp(event);
    if (!wasPressed) return;
    Trace::Emit([&] {
        return Trace::Json{{"ev", "ui"}, {"op", "slider"}, {"path", gameObject()->Path()}, {"value", value}};
    });
    onPointerUp.Invoke();
}

void Slider::OnDrag(const PointerEvent& event) {
    if (Responds() && IsPressed()) FollowPointer(event);
}

void Slider::FollowPointer(const PointerEvent& event) {
    auto* rect = gameObject()->GetComponent<RectTransform>();
    if (!rect) return;
    const Rect area = rect->WorldRect();
    if (!(area.width > 0)) return;
    // For a slider 200 wide at x 100, a pointer at 150 gives 0.25. Past either end, SetValue
    // clamps the result.
    SetValue((event.position.x - area.x) / area.width);
}

void Slider::ShowValue() {
    if (fillRect) fillRect->anchorMax.x = value;
    if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = value;
}

}  // namespace kesto::engine

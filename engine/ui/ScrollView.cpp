#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectMask.h"

namespace kesto::engine {

void ScrollView::Awake() {
    RectTransform* view = View();
    if (view && !view->gameObject()->GetComponent<RectMask>()) view->gameObject()->AddComponent<RectMask>();
    lastOffset = Offset();
}

void ScrollView::OnDisable() {
    dragging = false;
    velocity = 0;
}

RectTransform* ScrollView::View() const { return viewport ? viewport : gameObject()->GetComponent<RectTransform>(); }

float ScrollView::ScrollRange() const {
    RectTransform* view = View();
    if (!content || !view) return 0;
    return std::max(0.0f, content->WorldRect().width - view->WorldRect().width);
}

float ScrollView::Offset() const {
    RectTransform* view = View();
    if (!content || !view) return 0;
    return content->WorldRect().x - view->WorldRect().x;
}

float ScrollView::ScaleOfContent() const {
    const float scale = content ? content->ParentPlacement().scale.x : 1;
    return scale != 0 ? scale : 1;
}

void ScrollView::SetOffset(float offset) {
    if (!content) return;
    const float clamped = std::clamp(offset, -ScrollRange(), 0.0f);
    const float shift = clamped - Offset();
    if (shift == 0) return;
    // Offsets are screen pixels; the content's position is in its parent's unscaled pixels.
    content->anchoredPosition.x += shift / ScaleOfContent();
    onValueChanged.Invoke(HorizontalNormalizedPosition());
}

float ScrollView::HorizontalNormalizedPosition() const {
    const float range = ScrollRange();
    if (range <= 0) return 0;
    return std::clamp(-Offset() / range, 0.0f, 1.0f);
}

void ScrollView::SetHorizontalNormalizedPosition(float position) {
    if (!std::isfinite(position)) return;
    SetOffset(-std::clamp(position, 0.0f, 1.0f) * ScrollRange());
    velocity = 0;
}

void ScrollView::OnBeginDrag(const PointerEvent& event) {
    dragging = true;
    velocity = 0;
    dragStartOffset = Offset();
    dragStartPointer = event.position.x;
    lastOffset = dragStartOffset;
}

void ScrollView::OnDrag(const PointerEvent& event) {
    if (dragging) SetOffset(dragStartOffset + event.position.x - dragStartPointer);
}

void ScrollView::OnEndDrag(const PointerEvent&) { dragging = false; }

void ScrollView::OnScroll(float notches) {
    if (dragging || !std::isfinite(notches)) return;
    // Onwards shows what lies to the right: the content moves left.
    const float distance = -notches * WHEEL_NOTCH_DISTANCE * ScaleOfContent();
    if (inertia == Inertia::Off || !(decelerationRate > 0 && decelerationRate < 1)) {
        SetOffset(Offset() + distance);
        return;
    }
    // A fling decaying by `decelerationRate` a second travels its speed / -ln(rate) in all; a
    // turn while one runs adds to it.
    velocity += distance * -std::log(decelerationRate);
}

void ScrollView::LateUpdate() {
    const float dt = static_cast<float>(Time::DeltaTime());
    if (!(dt > 0)) return;
    const float offset = Offset();
    if (dragging) {
        // The release speed is a smoothed speed of the last frames, so one jittery frame does
        // not decide the fling.
        const float frameVelocity = (offset - lastOffset) / dt;
        velocity += (frameVelocity - velocity) * std::min(1.0f, dt * 10);
    } else if (inertia == Inertia::On && std::abs(velocity) >= REST_SPEED) {
        velocity *= std::pow(decelerationRate, dt);
        const float target = offset + velocity * dt;
        const float reachable = std::clamp(target, -ScrollRange(), 0.0f);
        SetOffset(reachable);
        // At either end the content stops dead.
        if (reachable != target) velocity = 0;
        if (std::abs(velocity) < REST_SPEED) velocity = 0;
    } else {
        velocity = 0;
    }
    lastOffset = Offset();
}

}  // namespace kesto::engine

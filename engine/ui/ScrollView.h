#pragma once

#include "engine/core/Multicast.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"

namespace kesto::engine {

// A horizontal scroll view: `content` (wider than `viewport`) moves sideways under a drag and,
// after release, flings on with a velocity that decays by `decelerationRate` per second of
// scaled time. The content stays within its bounds (no elastic overshoot). The viewport's
// children are clipped to it. Switching the component off (SetEnabled(false)) stops scrolling;
// the pointer then passes on to a handler above it.
class ScrollView : public PointerHandler {
public:
    RectTransform* content = nullptr;
    // The visible window onto the content; the scroll view's own rectangle when not set.
    RectTransform* viewport = nullptr;
    // The share of velocity left after one second.
    float decelerationRate = 0.135f;
    enum class Inertia { On, Off } inertia = Inertia::On;

    // 0 shows the content's left end, 1 its right end.
    Multicast<float> onValueChanged;

    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float position);
    // Pixels per second, positive when the content moves right.
    float Velocity() const { return velocity; }
    void StopMovement() { velocity = 0; }
    bool IsDragging() const { return dragging; }

    DragHandling Drags() const override { return DragHandling::Drags; }
    WheelHandling Wheels() const override { return WheelHandling::Scrolls; }
    // A notch onwards flings the content on by about WHEEL_NOTCH_DISTANCE, through the same
    // inertia and bounds as the fling after a drag; without inertia it moves that far at once.
    void OnScroll(float notches) override;
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

    // Speeds below this (pixels per second) count as stopped.
    static constexpr float REST_SPEED = 1;
    // In the content's unscaled pixels, so a notch goes as far at every window size.
    static constexpr float WHEEL_NOTCH_DISTANCE = 360;

private:
    RectTransform* View() const;
    // How far the content's left edge may be from the viewport's left edge: [-range, 0].
    float ScrollRange() const;
    // The content's left edge relative to the viewport's, in screen pixels.
    float Offset() const;
    void SetOffset(float offset);
    float ScaleOfContent() const;

    bool dragging = false;
    float dragStartOffset = 0;
    float dragStartPointer = 0;
    float lastOffset = 0;
    float velocity = 0;
};

}  // namespace kesto::engine

#pragma once

#include "engine/core/Multicast.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace kesto::engine {

// A value 0..1 along the slider's width: pressing sets it under the pointer, dragging follows
// the pointer. The fill rectangle's right anchor and the handle's anchors follow the value.
class Slider : public Selectable {
public:
    RectTransform* fillRect = nullptr;
    RectTransform* handleRect = nullptr;

    Multicast<float> onValueChanged;
    Multicast<> onPointerDown;
    Multicast<> onPointerUp;

    float Value() const { return value; }
    void SetValue(float newValue, ChangeNotice notice = ChangeNotice::Notify);

    DragHandling Drags() const override { return DragHandling::Drags; }
    void Awake() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

private:
    void FollowPointer(const PointerEvent& event);
    void ShowValue();

    float value = 0;
};

}  // namespace kesto::engine

#pragma once

#include "engine/render/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace kesto::engine {

// Whether setting a control's value raises its value-changed event.
enum class ChangeNotice { Notify, Silent };

// The common part of the controls: whether they respond at all, and the tint of the graphic
// that shows their state (normal, pressed, not interactable). The target graphic is the first
// graphic on the same object unless set.
class Selectable : public PointerHandler {
public:
    Color pressedTint{0.78f, 0.78f, 0.78f, 1};
    Color disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
    Graphic* targetGraphic = nullptr;

    bool Interactable() const { return interactable; }
    void SetInteractable(bool value);
    bool IsPressed() const { return pressed; }

    void Awake() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

protected:
    // Interactable and active: the control takes events.
    bool Responds() const { return interactable && IsActiveAndEnabled(); }
    void ApplyTint();
    // "ui" trace events name the widget by its path.
    void TraceEvent(const char* op) const;

private:
    bool interactable = true;
    bool pressed = false;
};

}  // namespace kesto::engine

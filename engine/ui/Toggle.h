#pragma once

#include "engine/core/Multicast.h"
#include "engine/ui/Selectable.h"

namespace kesto::engine {

// An on/off switch. A click flips it; onValueChanged carries the switch itself. The checkmark
// graphic, when set, is shown only while the switch is on.
class Toggle : public Selectable {
public:
    Graphic* checkmark = nullptr;
    Multicast<Toggle&> onValueChanged;

    bool IsOn() const { return isOn; }
    void SetIsOn(bool on, ChangeNotice notice = ChangeNotice::Notify);

    void Awake() override;
    void OnPointerClick(const PointerEvent& event) override;

private:
    void ShowState();

    bool isOn = false;
};

}  // namespace kesto::engine

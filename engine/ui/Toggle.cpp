#include "engine/ui/Toggle.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Trace.h"

namespace kesto::engine {

void Toggle::Awake() {
    Selectable::Awake();
    ShowState();
}

void Toggle::SetIsOn(bool on, ChangeNotice notice) {
    // Shown even when unchanged: the checkmark may have been set after the switch woke.
    const bool changed = on != isOn;
    isOn = on;
    ShowState();
    if (!changed) return;
    if (notice == ChangeNotice::Silent) return;
    Trace::Emit([&] {
        return Trace::Json{{"ev", "ui"}, {"op", "toggle"}, {"path", gameObject()->Path()}, {"on", isOn}};
    });
    onValueChanged.Invoke(*this);
}

void Toggle::OnPointerClick(const PointerEvent&) {
    if (Responds()) SetIsOn(!isOn);
}

void Toggle::ShowState() {
    if (checkmark) checkmark->SetEnabled(isOn);
}

}  // namespace kesto::engine

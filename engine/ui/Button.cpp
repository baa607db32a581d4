/*
 * Turns pointer events into press and click notifications, each sent only while the control
 * responds, after its trace event.
 */
#include "engine/ui/Button.h"

namespace kesto::engine {

void Button::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    if (!Responds()) return;
    TraceEvent("press");
    onPress.Invoke();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (!Responds()) return;
    TraceEvent("click");
    onClick.Invoke();
}

}  // namespace kesto::engine

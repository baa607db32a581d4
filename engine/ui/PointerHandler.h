#pragma once

#include "engine/core/Component.h"
#include "engine/ui/PointerEvent.h"

namespace kesto::engine {

enum class DragHandling { None, Drags };
enum class WheelHandling { None, Scrolls };

// A component that takes pointer events from the event system. When the pointer goes down on a
// raycast target, the nearest enabled handler at or above it gets the press; the click follows
// on release over the same handler. Drags go to the pressed handler when it handles drags,
// otherwise to the nearest one above it that does (a scroll view around its items), which
// cancels the press: the pressed handler gets its release and no click.
class PointerHandler : public Component {
public:
    virtual DragHandling Drags() const { return DragHandling::None; }
    // The mouse wheel goes to the nearest handler that scrolls at or above the graphic under
    // the pointer.
    virtual WheelHandling Wheels() const { return WheelHandling::None; }
    // `notches` onwards (towards the user, or tilted right); fractions from smooth wheels.
    virtual void OnScroll(float /*notches*/) {}

    virtual void OnPointerDown(const PointerEvent&) {}
    // The press ended: released anywhere, or taken over by a drag.
    virtual void OnPointerUp(const PointerEvent&) {}
    // Released over the handler that was pressed.
    virtual void OnPointerClick(const PointerEvent&) {}

    virtual void OnBeginDrag(const PointerEvent&) {}
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnEndDrag(const PointerEvent&) {}

    // The handler had the keyboard focus (EventSystem::SetFocus) and lost it to a press
    // elsewhere or to another handler.
    virtual void OnFocusLost() {}
};

}  // namespace kesto::engine

#pragma once

#include <optional>

#include "engine/ui/UiTree.h"

namespace kesto::engine {

class PointerHandler;

// Sends the pointer of each frame's input snapshot to the widgets. The press goes to the
// topmost raycast target under the pointer (canvases by sort order, then hierarchy order) and
// from there to the nearest enabled pointer handler at or above it. Graphics that are not
// raycast targets, sit under a canvas group that lets the pointer through, or lie outside a
// mask are skipped, so what is beneath them gets the press. UI thread only.
class EventSystem {
public:
    // Frame phase 1, after the input snapshot.
    static void Dispatch();

    // The topmost graphic that would take a press at (x, y), window pixels.
    static std::optional<UiItem> Raycast(float x, float y);
    // The handler a press at (x, y) would go to; nullptr when none.
    static PointerHandler* HandlerAt(float x, float y);

    // The handler that has the keyboard focus (an input field being edited), or nullptr.
    static PointerHandler* Focused();
    // Gives the focus to `handler` (nullptr: to nobody); the handler that had it is told.
    static void SetFocus(PointerHandler* handler);

    // A press becomes a drag once the pointer has moved this far (window pixels), so that a tap
    // on an item inside a scroll view stays a tap. A handler that drags itself (a slider) gets
    // the drag at the first movement.
    static constexpr float DRAG_THRESHOLD = 10;

    static void Reset();
};

}  // namespace kesto::engine

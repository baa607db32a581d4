/*
 * Turns the pointer and wheel state of each frame into calls on widgets, with one static press
 * record carrying the state between frames. Dispatch handles the wheel first, then either a new
 * press or the movement and release of the current one. A press finds its handler by raycast and
 * keeps it until release, unless a drag passes to a handler above it. Handlers are held together
 * with a life token, since they may be gone by the next frame.
 */
#include "engine/ui/EventSystem.h"

#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandler.h"

namespace kesto::engine {

namespace {

// A handler held across frames, which may be destroyed or deactivated meanwhile.
class HeldHandler {
public:
    HeldHandler() = default;
    explicit HeldHandler(PointerHandler* handler) : handler(handler), life(handler ? handler->Life() : nullptr) {}

    PointerHandler* Get() const {
        // The token is asked before the handler is touched: once the component is destroyed,
        // calling IsActiveAndEnabled on it would read freed memory.
        if (!handler || !life || !life->Alive() || !handler->IsActiveAndEnabled()) return nullptr;
        return handler;
    }
    void Clear() { *this = HeldHandler(); }
    // False for nullptr even when nothing is held, because Get() then returns nullptr as well.
    bool Is(const PointerHandler* other) const { return handler == other && Get(); }

private:
    PointerHandler* handler = nullptr;
    std::shared_ptr<ComponentLife> life;
};

struct PressState {
    HeldHandler pressed;  // gets release and click
    HeldHandler dragged;  // gets the drag once it began
    HeldHandler focused;
    Vec2 pressPosition;
    Vec2 lastPosition;
    int tapCount = 1;
    bool pointerIsDown = false;
    bool clickEligible = false;
    bool dragging = false;
};

PressState& PointerPress() {
    static PressState state;
    return state;
}

// Forgets the press; the keyboard focus outlives it.
void StartOver(PressState& s) {
    HeldHandler focused = s.focused;
    s = PressState{};
    s.focused = focused;
}

// The nearest enabled handler at or above `object` that `accepts`.
template <typename Accepts>
PointerHandler* HandlerAbove(GameObject* object, Accepts accepts) {
    for (GameObject* at = object; at; at = at->parent()) {
        for (const auto& component : at->Components()) {
            auto* handler = dynamic_cast<PointerHandler*>(component.get());
            if (handler && handler->IsActiveAndEnabled() && accepts(*handler)) return handler;
        }
    }
    return nullptr;
}

PointerHandler* HandlerOf(GameObject* object) {
    return HandlerAbove(object, [](const PointerHandler&) { return true; });
}

PointerHandler* DragHandlerFrom(PointerHandler* pressed) {
    return HandlerAbove(pressed->gameObject(),
                        [](const PointerHandler& h) { return h.Drags() == DragHandling::Drags; });
}

void WheelTurned(const Wheel& wheel) {
    const auto hit = EventSystem::Raycast(wheel.x, wheel.y);
    if (!hit) return;
    // Handlers that do not scroll are passed over, so the wheel over a button inside a scrolling
    // area reaches that area.
    PointerHandler* handler = HandlerAbove(
        hit->graphic->gameObject(), [](const PointerHandler& h) { return h.Wheels() == WheelHandling::Scrolls; });
    if (handler) handler->OnScroll(wheel.notches);
}

PointerEvent EventAt(Vec2 position) {
    auto& s = PointerPress();
    // The delta runs from lastPosition, so callers update that only after the callbacks. With the
    // last position at (10, 10) and the pointer at (13, 8), the delta is (3, -2).
    PointerEvent event{
        position, s.pressPosition, {position.x - s.lastPosition.x, position.y - s.lastPosition.y}, s.tapCount};
    return event;
}

Vec2 PointerNow() {
    const Vec3 p = Input::PointerPosition();
    return {p.x, p.y};
}

void PointerWentDown(Vec2 position) {
    auto& s = PointerPress();
    StartOver(s);
    // Both are set before any event is built, so the press itself reports no movement.
    s.pressPosition = s.lastPosition = position;
    const auto touch = Input::GetTouch(InputReader::Widgets);
    s.tapCount = touch ? touch->tapCount : 1;
    s.pointerIsDown = true;
    PointerHandler* handler = EventSystem::HandlerAt(position.x, position.y);
    // A press on the focused handler keeps the focus; one on another handler or on empty space
    // drops it, before the new handler hears of the press.
    if (!s.focused.Is(handler)) EventSystem::SetFocus(nullptr);
    if (!handler) return;
    s.pressed = HeldHandler(handler);
    s.clickEligible = true;
    handler->OnPointerDown(EventAt(position));
}

void BeginDragIfDue(Vec2 position) {
    auto& s = PointerPress();
    PointerHandler* pressed = s.pressed.Get();
    if (!pressed) return;
    const bool selfDragging = pressed->Drags() == DragHandling::Drags;
    const float moved = std::hypot(position.x - s.pressPosition.x, position.y - s.pressPosition.y);
    // Moving by (6, 8) is a distance of exactly 10 and starts the drag; (6, 7) is about 9.2 and
    // still counts as a tap.
    if (!selfDragging && moved < EventSystem::DRAG_THRESHOLD) return;
    PointerHandler* target = DragHandlerFrom(pressed);
    if (!target) return;
    if (target != pressed) {
        // The drag belongs to a handler around the pressed one: the press is over, no click.
        pressed->OnPointerUp(EventAt(position));
        // Cleared so that PointerWentUp does not send this handler a second OnPointerUp.
        s.pressed.Clear();
        s.clickEligible = false;
    }
    s.dragged = HeldHandler(target);
    s.dragging = true;
    // Begins at the press position, not the current one; PointerMoved sends OnDrag with the
    // current position straight afterwards.
    target->OnBeginDrag(EventAt(s.pressPosition));
}

void PointerMoved(Vec2 position) {
    auto& s = PointerPress();
    if (position == s.lastPosition) return;
    if (!s.dragging) BeginDragIfDue(position);
    // Get() is asked again here because OnBeginDrag may have switched the target off.
    if (PointerHandler* dragged = s.dragging ? s.dragged.Get() : nullptr) dragged->OnDrag(EventAt(position));
    s.lastPosition = position;
}

void PointerWentUp(Vec2 position) {
    auto& s = PointerPress();
    if (PointerHandler* dragged = s.dragging ? s.dragged.Get() : nullptr) dragged->OnEndDrag(EventAt(position));
    if (PointerHandler* pressed = s.pressed.Get()) {
        pressed->OnPointerUp(EventAt(position));
        // The raycast runs after OnPointerUp, so whatever that callback moved, hid or disabled
        // counts when deciding whether the release is still over the handler.
        if (s.clickEligible && EventSystem::HandlerAt(position.x, position.y) == pressed) {
            pressed->OnPointerClick(EventAt(position));
        }
    }
    StartOver(s);
}

}  // namespace

void EventSystem::Dispatch() {
    auto& s = PointerPress();
    const Vec2 position = PointerNow();
    // Widgets hear the pointer even while a covering layer holds the input: that layer is on
    // top, so its own buttons are what the press finds.
    if (const auto wheel = Input::WheelThisFrame(InputReader::Widgets)) WheelTurned(*wheel);
    if (Input::GetPointerDown(InputReader::Widgets)) {
        PointerWentDown(position);
        // Movement and release wait for the next frame, so a handler gets its press in a frame of
        // its own.
        return;
    }
    if (!s.pointerIsDown) return;
    PointerMoved(position);
    // The second test ends a press whose up event went by unseen, for instance in the frame of the
    // press, which returned early.
    if (Input::GetPointerUp(InputReader::Widgets) || !Input::GetPointer(InputReader::Widgets)) PointerWentUp(position);
}

std::optional<UiItem> EventSystem::Raycast(float x, float y) {
    const std::vector<UiItem> items = UiTree::Collect();
    // Items come bottom first, in drawing order, so the walk goes backwards to meet the topmost
    // one first.
    for (auto item = items.rbegin(); item != items.rend(); ++item) {
        if (!item->graphic->raycastTarget || !item->blocksRaycasts) continue;
        if (item->clip && !item->clip->Contains(x, y)) continue;
        if (item->rect.Contains(x, y)) return *item;
    }
    return std::nullopt;
}

PointerHandler* EventSystem::HandlerAt(float x, float y) {
    auto hit = Raycast(x, y);
    return hit ? HandlerOf(hit->graphic->gameObject()) : nullptr;
}

PointerHandler* EventSystem::Focused() { return PointerPress().focused.Get(); }

void EventSystem::SetFocus(PointerHandler* handler) {
    auto& s = PointerPress();
    PointerHandler* previous = s.focused.Get();
    if (previous == handler) return;
    // The new holder is stored before the old one is told, so Focused() called from OnFocusLost
    // already gives the new answer, and a nested SetFocus does not notify the old handler again.
    s.focused = HeldHandler(handler);
    if (previous) previous->OnFocusLost();
}

// Drops the focus too, without calling OnFocusLost.
void EventSystem::Reset() { PointerPress() = PressState{}; }

}  // namespace kesto::engine

/*
 * Turns a queue of raw events into one snapshot per frame, which the getters read. The Queue
 * functions only append; BeginFrame clears the one-frame flags and then applies events in order
 * until one has to wait, and that event and those behind it stay queued for the next frame. Held
 * keys, the held pointer and its position carry over between frames. While a captor is registered,
 * the key, pointer-state, text and wheel getters answer App readers as if nothing happened, though
 * the snapshot still updates underneath.
 */
#include "engine/platform/Input.h"

#include <cmath>
#include <deque>
#include <set>

#include "engine/time/Time.h"

namespace kesto::engine {

namespace {

enum class EventKind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, Text, Wheel };

struct RawEvent {
    EventKind kind;
    Key key = Key::Back;  // key events only
    float x = 0, y = 0;
    std::string text;
    float notches = 0;  // wheel events only
};

struct InputState {
    std::deque<RawEvent> queue;
    std::set<Key> held, down, up;
    bool pointerHeld = false, pointerDown = false, pointerUp = false, pointerMoved = false;
    float x = 0, y = 0;
    int tapCount = 1;
    // Negative until the first press, so that a press soon after start-up near 0, 0 is not taken
    // for a second tap.
    double lastPressTime = -1;
    float lastPressX = 0, lastPressY = 0;
    std::string text;
    std::optional<Wheel> wheel;
    std::set<const void*> captors;
};

InputState& InputSnapshot() {
    static InputState state;
    return state;
}

void Press(InputState& s, float x, float y) {
    const double now = Time::RealTimeSinceStart();
    const bool near = std::hypot(x - s.lastPressX, y - s.lastPressY) <= Input::MULTI_TAP_DISTANCE;
    // The small slack lets a gap of exactly 0.3 s, such as 18 frames of 1/60 s, still count when
    // the subtraction rounds it slightly up.
    const bool soon = s.lastPressTime >= 0 && now - s.lastPressTime <= Input::MULTI_TAP_SECONDS + 1e-6;
    // The count goes on past two, because each press is measured from the one before: presses at
    // 0.0, 0.2 and 0.4 s in one place give 1, 2 and 3.
    s.tapCount = near && soon ? s.tapCount + 1 : 1;
    s.lastPressTime = now;
    s.lastPressX = x;
    s.lastPressY = y;
    s.pointerDown = true;
    s.pointerHeld = true;
    s.x = x;
    s.y = y;
}

// Applies one event; returns false when it must wait for the next frame.
bool Apply(InputState& s, const RawEvent& e) {
    switch (e.kind) {
        case EventKind::KeyDown:
            // A key's down and up never share a frame. When down, up, down are queued together,
            // the first down shows in one frame, the up in the next and the second down in the
            // third.
            if (s.up.count(e.key)) return false;
            // A repeated down of a key already held is not a new press.
            if (!s.held.count(e.key)) s.down.insert(e.key);
            s.held.insert(e.key);
            return true;
        case EventKind::KeyUp:
            if (s.down.count(e.key)) return false;
            if (s.held.erase(e.key)) s.up.insert(e.key);
            return true;
        case EventKind::PointerDown:
            if (s.pointerUp) return false;
            Press(s, e.x, e.y);
            return true;
        case EventKind::PointerMove:
            // Sticky within the frame: once the pointer has moved, coming back to where it was
            // still counts as a move.
            s.pointerMoved = s.pointerMoved || e.x != s.x || e.y != s.y;
            s.x = e.x;
            s.y = e.y;
            return true;
        case EventKind::PointerUp:
            if (s.pointerDown) return false;
            // A release without a press updates the position but reports no lift.
            if (s.pointerHeld) s.pointerUp = true;
            s.pointerHeld = false;
            s.x = e.x;
            s.y = e.y;
            return true;
        case EventKind::Text: s.text += e.text; return true;
        case EventKind::Wheel:
            if (!s.wheel) s.wheel = Wheel{};
            s.wheel->x = e.x;
            s.wheel->y = e.y;
            // Turns add up while the position is the last event's: notches of 1 and then 2 give 3,
            // at the second place.
            s.wheel->notches += e.notches;
            return true;
    }
    return true;
}

void Queue(RawEvent event) { InputSnapshot().queue.push_back(std::move(event)); }

bool Hidden(InputReader reader) { return reader == InputReader::App && !InputSnapshot().captors.empty(); }

}  // namespace

void Input::QueueKeyDown(Key key) { Queue({EventKind::KeyDown, key, 0, 0, {}}); }
void Input::QueueKeyUp(Key key) { Queue({EventKind::KeyUp, key, 0, 0, {}}); }
void Input::QueuePointerDown(float x, float y) { Queue({EventKind::PointerDown, Key::Back, x, y, {}}); }
void Input::QueuePointerMove(float x, float y) { Queue({EventKind::PointerMove, Key::Back, x, y, {}}); }
void Input::QueuePointerUp(float x, float y) { Queue({EventKind::PointerUp, Key::Back, x, y, {}}); }
void Input::QueueText(const std::string& utf8) { Queue({EventKind::Text, Key::Back, 0, 0, utf8}); }
void Input::QueueWheel(float x, float y, float notches) { Queue({EventKind::Wheel, Key::Back, x, y, {}, notches}); }

// Call once per frame before the getters. The flags have to be cleared before the queue is
// applied, because Apply reads them to decide which event must wait.
void Input::BeginFrame() {
    auto& s = InputSnapshot();
    s.down.clear();
    s.up.clear();
    s.pointerDown = s.pointerUp = s.pointerMoved = false;
    s.text.clear();
    s.wheel.reset();
    while (!s.queue.empty() && Apply(s, s.queue.front())) s.queue.pop_front();
}

// Keys have no widget reader: a covering layer answers to its buttons only.
bool Input::GetKeyDown(Key key) { return !Hidden(InputReader::App) && InputSnapshot().down.count(key) != 0; }
bool Input::GetKey(Key key) { return !Hidden(InputReader::App) && InputSnapshot().held.count(key) != 0; }
bool Input::GetKeyUp(Key key) { return !Hidden(InputReader::App) && InputSnapshot().up.count(key) != 0; }

bool Input::GetPointerDown(InputReader reader) { return !Hidden(reader) && InputSnapshot().pointerDown; }
bool Input::GetPointer(InputReader reader) { return !Hidden(reader) && InputSnapshot().pointerHeld; }
bool Input::GetPointerUp(InputReader reader) { return !Hidden(reader) && InputSnapshot().pointerUp; }
Vec3 Input::PointerPosition() { return Vec3{InputSnapshot().x, InputSnapshot().y, 0}; }

std::optional<Touch> Input::GetTouch(InputReader reader) {
    auto& s = InputSnapshot();
    if (Hidden(reader)) return std::nullopt;
    if (!s.pointerHeld && !s.pointerUp) return std::nullopt;
    Touch touch{s.x, s.y, TouchPhase::Stationary, s.tapCount};
    // Began wins over a move in the same frame; the touch then reports Began at the position moved
    // to.
    if (s.pointerDown) touch.phase = TouchPhase::Began;
    else if (s.pointerUp) touch.phase = TouchPhase::Ended;
    else if (s.pointerMoved) touch.phase = TouchPhase::Moved;
    return touch;
}

std::string Input::TextThisFrame() { return Hidden(InputReader::App) ? std::string() : InputSnapshot().text; }
std::optional<Wheel> Input::WheelThisFrame(InputReader reader) {
    if (Hidden(reader)) return std::nullopt;
    return InputSnapshot().wheel;
}

void Input::Capture(const void* owner) { InputSnapshot().captors.insert(owner); }
void Input::Release(const void* owner) { InputSnapshot().captors.erase(owner); }
bool Input::IsCaptured() { return !InputSnapshot().captors.empty(); }

// Drops queued events and captors too, so a layer that still covers the screen has to capture
// again.
void Input::Reset() { InputSnapshot() = InputState{}; }

}  // namespace kesto::engine

#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/platform/Key.h"

namespace kesto::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

// Who polls. While a layer has captured the input (a full-screen ad covering the screen), the
// app's own polls see no key, press, touch, text or wheel; the widget layer's dispatch still
// sees the pointer, because the covering layer's own buttons are widgets and it is on top.
enum class InputReader { App, Widgets };

// The first finger (or the mouse acting as it). Positions are window pixels from the top left.
struct Touch {
    float x = 0, y = 0;
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

// The mouse wheel of one frame: where the pointer was and how far the wheel turned.
struct Wheel {
    float x = 0, y = 0;
    float notches = 0;  // onwards: turned towards the user, or tilted right
};

// The input snapshot of the current frame. The backend (window events) and scenarios queue raw
// events at any time; BeginFrame turns them into this frame's state. A press and a release of
// the pointer never land in the same frame: the release waits for the next one, so every press
// is seen. UI thread only.
class Input {
public:
    static void QueueKeyDown(Key key);
    static void QueueKeyUp(Key key);
    static void QueuePointerDown(float x, float y);
    static void QueuePointerMove(float x, float y);
    static void QueuePointerUp(float x, float y);
    static void QueueText(const std::string& utf8);
    static void QueueWheel(float x, float y, float notches);

    // Frame phase 1.
    static void BeginFrame();

    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);

    // The first pointer went down / is down / went up in this frame.
    static bool GetPointerDown(InputReader reader = InputReader::App);
    static bool GetPointer(InputReader reader = InputReader::App);
    static bool GetPointerUp(InputReader reader = InputReader::App);
    static Vec3 PointerPosition();
    // The first finger while it touches or in the frame it lifts.
    static std::optional<Touch> GetTouch(InputReader reader = InputReader::App);
    static std::string TextThisFrame();
    // The wheel's turns of this frame, added up; absent when it did not turn.
    static std::optional<Wheel> WheelThisFrame(InputReader reader = InputReader::App);

    // A layer that covers the screen takes every key and tap until it releases them; each owner
    // captures at most once, and the input is free again when the last owner released it.
    static void Capture(const void* owner);
    static void Release(const void* owner);
    static bool IsCaptured();

    // Two presses within this many seconds at nearly the same place count as a double tap.
    static constexpr double MULTI_TAP_SECONDS = 0.3;
    static constexpr float MULTI_TAP_DISTANCE = 24;

    static void Reset();
};

}  // namespace kesto::engine

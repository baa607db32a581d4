#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Key.h"
#include "engine/core/Vec3.h"

namespace kesto::engine {

enum class TouchPhase { Began, Moved, Stationary, Ended };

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
    static bool GetPointerDown();
    static bool GetPointer();
    static bool GetPointerUp();
    static Vec3 PointerPosition();
    // The first finger while it touches or in the frame it lifts.
    static std::optional<Touch> GetTouch();
    static std::string TextThisFrame();
    // The wheel's turns of this frame, added up; absent when it did not turn.
    static std::optional<Wheel> WheelThisFrame();

    // Two presses within this many seconds at nearly the same place count as a double tap.
    static constexpr double MULTI_TAP_SECONDS = 0.3;
    static constexpr float MULTI_TAP_DISTANCE = 24;

    static void Reset();
};

}  // namespace kesto::engine

#pragma once

namespace kesto::engine {

// Background work that a frame on the virtual clock should wait for. On the virtual clock a
// frame takes no real time, so work on other threads (opening a video, decoding the picture that
// is due) would fall ever further behind the frames; holding the gate makes the headless backend
// give that work a bounded moment of real time before the next frame, so headless runs show what
// a person would see. Real-clock runs ignore the gate. Any thread.
class FrameGate {
public:
    // `holder` is any address that names the work; holding twice counts once.
    static void Hold(const void* holder);
    static void Release(const void* holder);
    static bool IsHeld();
};

}  // namespace kesto::engine

#pragma once

#include <chrono>

namespace kesto::engine {

// What a frame on the virtual clock waits for.
enum class GateWait {
    // The work's result is due now (a video opening, its due picture): wait until it is
    // released, for a bounded time. The work itself releases the gate the moment it delivers.
    UntilReleased,
    // The work runs on real time (a transfer): let each frame take a real frame's time, so
    // virtual time keeps pace with it.
    RealFramePace,
};

// Background work that a frame on the virtual clock should wait for. On the virtual clock a
// frame takes no real time, so work on other threads would fall ever further behind the frames;
// holding the gate makes the headless backend give that work real time before the next frame,
// so headless runs show what a person would see. Real-clock runs ignore the gate. Any thread.
class FrameGate {
public:
    // `holder` is any address that names the work; holding twice counts once.
    static void Hold(const void* holder, GateWait wait);
    static void Release(const void* holder);
    // UntilReleased is held by someone.
    static bool IsHeld();
    // Any work asks for real-time pacing (or is held until released).
    static bool WantsPacing();
    // Some work asks for real-time pacing itself (RealFramePace).
    static bool WantsRealFramePace();
    // Sleeps until no UntilReleased hold is left or `deadline` passed; true when released.
    static bool WaitUntilReleased(std::chrono::steady_clock::time_point deadline);
};

}  // namespace kesto::engine

#pragma once

namespace kesto::engine {

// What a frame on the virtual clock waits for.
enum class GateWait {
    // The work's result is due now (a video opening, its due picture): wait until it is
    // released, for a bounded time.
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
};

}  // namespace kesto::engine

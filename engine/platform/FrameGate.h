#pragma once

#include <chrono>

namespace kesto::engine {

// What a frame on the virtual clock waits for.
enum class GateWait {
    // The work's result is due now (a video opening, its due picture): wait until it is
    // released, for a bounded time. The work itself releases the gate the moment it delivers.
    UntilReleased,
    // Like UntilReleased, for work whose real delay may be long (a transfer's next bytes from a
    // slow server): the frame waits up to the hold's own bound. A hold that a frame waited its
    // whole bound for turns into RealFramePace until it is released, so work that stopped (a
    // server that sends nothing more) does not stop virtual time with it.
    UntilReleasedThenPace,
    // The work runs on real time: let each frame take a real frame's time, so virtual time keeps
    // pace with it.
    RealFramePace,
};

// Background work that a frame on the virtual clock should wait for. On the virtual clock a
// frame takes no real time, so work on other threads would fall ever further behind the frames;
// holding the gate makes the headless backend give that work real time before the next frame,
// so headless runs show what a person would see. Real-clock runs ignore the gate. Any thread.
class FrameGate {
public:
    // `holder` is any address that names the work; holding twice counts once (the later wait and
    // bound replace the earlier). `bound` is the longest a frame waits for an
    // UntilReleasedThenPace hold; other holds ignore it.
    static void Hold(const void* holder, GateWait wait, std::chrono::milliseconds bound = {});
    static void Release(const void* holder);
    // UntilReleased or UntilReleasedThenPace is held by someone.
    static bool IsHeld();
    // Any work asks for real-time pacing (or is held until released).
    static bool WantsPacing();
    // Some work asks for real-time pacing itself (RealFramePace).
    static bool WantsRealFramePace();
    // Sleeps until no hold is left to wait for: UntilReleased holds until `deadline`,
    // UntilReleasedThenPace holds each for its own bound from now. True when all were released.
    static bool WaitUntilReleased(std::chrono::steady_clock::time_point deadline);

    // Whether frames wait for held work: a headless run on the virtual clock that waits for due
    // results says so for its lifetime. Work whose visible pace would otherwise follow real time
    // (a transfer) then follows a fixed schedule of frames instead, so runs repeat.
    static void SetFramesWaitForWork(bool wait);
    static bool FramesWaitForWork();
};

}  // namespace kesto::engine

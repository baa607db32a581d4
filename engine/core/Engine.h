#pragma once

#include <memory>

#include "engine/platform/Backend.h"
#include "engine/core/Multicast.h"

namespace kesto::engine {

// Platform services that need a turn in the frame hook in here, so the frame order stays
// written in one place.
enum class FrameHook {
    Input,           // phase 1, after the backend's events: scenario input, the input snapshot
    AfterInput,      // phase 1, after the input snapshot: widgets get the pointer
    BeforeRoutines,  // phase 4, before routines resume: web requests publish their state
    Render,          // phase 8
    AfterFrame,      // after phase 11: audio and video clocks, trace flushing
};

// The frame loop. RunFrame performs one frame in the engine's fixed order.
class Engine {
public:
    static void Start(std::unique_ptr<Backend> backend);
    static bool IsStarted();
    static Backend* GetBackend();

    static void RunFrame();
    // Runs frames until quit is requested or `maxFrames` frames have run (negative: no limit).
    static void Run(long long maxFrames);

    static Multicast<>& Hook(FrameHook hook);

    // The app goes to the background (true) or comes back (false): OnApplicationPause of every
    // component.
    static void SetPaused(bool paused);
    static bool IsPaused();
    // OnApplicationQuit of every component, then the run ends after this frame.
    static void Quit();

    // Ends the run: destroys every object with its hooks and forgets every routine and call.
    static void Shutdown();
};

}  // namespace kesto::engine

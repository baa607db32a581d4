#pragma once

#include <memory>

#include "engine/core/Multicast.h"
#include "engine/platform/Backend.h"

namespace kesto::engine {

class BackgroundWorker;

// The frame loop. RunFrame performs one frame in the engine's fixed order; the engine's own
// services (web requests, the audio clock) have their turns written there.
class Engine {
public:
    static void Start(std::unique_ptr<Backend> backend);
    static bool IsStarted();
    static Backend* GetBackend();

    static void RunFrame();
    // Runs frames until quit is requested or `maxFrames` frames have run (negative: no limit).
    static void Run(long long maxFrames);

    // Phase 1, after the input snapshot: where the widget layer hands the pointer to the widgets
    // (engine/ui sits above the frame loop, so it subscribes instead of being called).
    static Multicast<>& AfterInput();

    // The app goes to the background (true) or comes back (false): OnApplicationPause of every
    // component.
    static void SetPaused(bool paused);
    static bool IsPaused();
    // OnApplicationQuit of every component, then the run ends after this frame.
    static void Quit();

    // The engine's thread for work that must not hold up the frame but belongs to the run (the
    // analytics sends): jobs run one at a time in the order posted, and Shutdown waits for every
    // job posted until then, so none outlives the run and the trace it writes to. Any thread.
    static BackgroundWorker& Worker();

    // Ends the run: destroys every object with its hooks (what they post to the worker included),
    // forgets every routine and call, and waits for the worker's jobs.
    static void Shutdown();
};

}  // namespace kesto::engine

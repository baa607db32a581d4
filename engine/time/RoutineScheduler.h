#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/time/Routine.h"

namespace kesto::engine {

// Keeps every waiting routine and resumes it when its wait is over. Timed waits sit in heaps
// ordered by wake-up time, so a waiting routine costs nothing per frame. A wait that begins in a
// frame is never over before the next frame. UI thread only.
class RoutineScheduler {
public:
    // Creates the routine's state on `owner` and runs its first step at once.
    static RoutineHandle Start(const std::shared_ptr<ComponentLife>& owner, Routine routine);
    // Ends the routine and the sub-routine it awaits, innermost first; when one of them is
    // running right now, both end at that one's next wait.
    static void Stop(const std::shared_ptr<RoutineState>& state);

    static void WaitScaled(RoutineState& state, double seconds);
    static void WaitReal(RoutineState& state, double seconds);
    static void WaitNextFrame(RoutineState& state);
    static void WaitEndOfFrame(RoutineState& state);
    static void WaitCondition(RoutineState& state, std::function<bool()> condition);
    static void WaitOperation(RoutineState& state, std::shared_ptr<AsyncOperation> operation);
    static void WaitRoutine(RoutineState& state, const std::shared_ptr<RoutineState>& awaited);

    // Frame phase: routines whose time, frame, condition, operation or awaited routine is over.
    static void ResumeDue();
    // Frame phase: routines waiting for the end of the frame.
    static void ResumeEndOfFrame();

    // How many routines wait on each kind of wait (benchmarks and tests).
    static std::size_t TimedWaitCount();
    // Ends every routine that has not ended, without resuming it, and drops the queues (tests,
    // shutdown). Each routine's frame is destroyed once, a sub-routine's before its parent's.
    static void Reset();
};

}  // namespace kesto::engine

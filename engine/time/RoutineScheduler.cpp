#include "engine/time/RoutineScheduler.h"

#include <queue>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/time/Time.h"

namespace kesto::engine {

namespace {

// Waits compare times with a little slack, since sums of 1/60 s steps are not exact.
constexpr double TIME_EPSILON = 1e-6;

// One suspended wait, tied to the state's waitGeneration when it was made. Resume raises that
// number before the step runs, so an entry made at generation 3 is stale once the routine has
// moved on to 4.
struct Waiting {
    std::shared_ptr<RoutineState> state;
    std::uint64_t generation = 0;
    std::int64_t frame = 0;  // frame in which the wait began

    bool Valid() const { return !state->finished && state->waitGeneration == generation; }
    bool FromEarlierFrame() const { return frame < Time::FrameCount(); }
};

struct TimedWaiting {
    double wake = 0;
    std::uint64_t sequence = 0;
    Waiting waiting;
    // Puts the earliest wake on top of the heap. Equal times fall back to the sequence, so waits 5
    // and 6 that both end at 2.0 resume in the order they began.
    bool operator>(const TimedWaiting& other) const {
        return wake != other.wake ? wake > other.wake : sequence > other.sequence;
    }
};

using TimedHeap = std::priority_queue<TimedWaiting, std::vector<TimedWaiting>, std::greater<>>;

struct FrameWaiting {
    Waiting waiting;
};

struct ConditionWaiting {
    Waiting waiting;
    std::function<bool()> condition;
};

struct OperationWaiting {
    Waiting waiting;
    std::shared_ptr<AsyncOperation> operation;
};

struct Queues {
    TimedHeap scaled;
    TimedHeap real;
    std::vector<FrameWaiting> nextFrame;
    std::vector<Waiting> endOfFrame;
    std::vector<ConditionWaiting> conditions;
    std::vector<OperationWaiting> operations;
    std::vector<Waiting> awaitedEnded;  // routines whose awaited routine has ended
    std::uint64_t sequence = 0;
    // Every routine that has started and not ended, so that Reset can end each one. A routine
    // waiting for another is held only by the one it waits for, and would otherwise be lost.
    std::unordered_set<std::shared_ptr<RoutineState>> unfinished;
};

Queues& RoutineQueues() {
    static Queues queues;
    return queues;
}

Waiting Make(RoutineState& state) {
    return Waiting{state.shared_from_this(), state.waitGeneration, Time::FrameCount()};
}

void Finish(const std::shared_ptr<RoutineState>& state) {
    if (state->finished) return;
    state->finished = true;
    // The sub-routine may hold references into this frame: it goes first.
    if (auto subRoutine = std::exchange(state->subRoutine, {})) Finish(subRoutine);
    if (state->coroutine) {
        state->coroutine.destroy();
        state->coroutine = {};
    }
    for (auto& waiter : state->waiters) {
        if (!waiter->finished) RoutineQueues().awaitedEnded.push_back(Waiting{waiter, waiter->waitGeneration, -1});
    }
    state->waiters.clear();
    RoutineQueues().unfinished.erase(state);
}

// True while this routine or one of the sub-routines it awaits is in the middle of a step.
bool ChainRunning(const RoutineState& state) {
    for (const RoutineState* link = &state; link; link = link->subRoutine.get()) {
        if (link->running) return true;
    }
    return false;
}

void Resume(const std::shared_ptr<RoutineState>& state) {
    if (state->finished) return;
    if (state->stopRequested || !state->owner || !state->owner->Alive()) {
        Finish(state);
        return;
    }
    // A routine resumes only once what it waited for is over, its sub-routine included.
    state->subRoutine.reset();
    ++state->waitGeneration;
    state->running = true;
    state->coroutine.resume();
    state->running = false;
    if (state->stopRequested || state->coroutine.done()) Finish(state);
}

// Moves the due entries of a heap into `due`; entries of this frame go back into the heap.
void TakeDue(TimedHeap& heap, double now, std::vector<Waiting>& due) {
    // Held back until the loop is over: pushed back at once, a zero-second wait of this frame
    // would come to the top again and the loop would not end.
    std::vector<TimedWaiting> later;
    while (!heap.empty() && heap.top().wake <= now + TIME_EPSILON) {
        TimedWaiting entry = heap.top();
        heap.pop();
        if (!entry.waiting.Valid()) continue;
        if (entry.waiting.FromEarlierFrame()) due.push_back(entry.waiting);
        else later.push_back(entry);
    }
    for (auto& entry : later) heap.push(entry);
}

template <typename Entry, typename IsDue>
void TakeDue(std::vector<Entry>& entries, std::vector<Waiting>& due, IsDue isDue) {
    std::vector<Entry> keep;
    for (auto& entry : entries) {
        Waiting& waiting = entry.waiting;
        if (!waiting.Valid()) continue;
        // The frame test comes first, so a WaitUntil condition is not called in the frame in which
        // its wait began.
        if (waiting.FromEarlierFrame() && isDue(entry)) due.push_back(waiting);
        else keep.push_back(std::move(entry));
    }
    entries.swap(keep);
}

void ResumeAll(const std::vector<Waiting>& due) {
    for (const auto& waiting : due) {
        // Checked again, since a routine resumed earlier in this list may have stopped this one.
        if (waiting.Valid()) Resume(waiting.state);
    }
}

void PushTimed(TimedHeap& heap, RoutineState& state, double wake) {
    heap.push(TimedWaiting{wake, RoutineQueues().sequence++, Make(state)});
}

}  // namespace

// Called while the escaped exception is being handled, so the bare throw can recover its type.
// Returning normally takes the coroutine to its final suspend, where Resume sees it done and
// finishes it.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("Routine ended by an exception: ") + e.what());
    } catch (...) {
        Log::Error("Routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle) handle.destroy();
        handle = std::exchange(other.handle, {});
    }
    return *this;
}

// A handle is left only if the routine was never released to the scheduler; after Release,
// destroying the coroutine is up to Finish.
Routine::~Routine() {
    if (handle) handle.destroy();
}

Routine::SubRoutineAwaiter Routine::operator co_await() && { return SubRoutineAwaiter{std::move(*this), {}}; }

bool Routine::SubRoutineAwaiter::await_suspend(Routine::Handle waiter) {
    RoutineState& state = *waiter.promise().state;
    started = RoutineScheduler::Start(state.owner, std::move(routine));
    if (state.stopRequested) {
        // Stopped during the child's first step: the child ends now, this routine as soon as
        // this step returns to the scheduler.
        RoutineScheduler::Stop(started.State());
        return true;
    }
    if (!started.IsRunning()) return false;  // ended in its first step: carry on at once
    state.subRoutine = started.State();
    RoutineScheduler::WaitRoutine(state, started.State());
    return true;
}

void RoutineHandle::await_suspend(Routine::Handle waiter) {
    RoutineScheduler::WaitRoutine(*waiter.promise().state, state);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    RoutineScheduler::WaitScaled(*h.promise().state, seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    RoutineScheduler::WaitReal(*h.promise().state, seconds);
}
void NextFrame::await_suspend(Routine::Handle h) const { RoutineScheduler::WaitNextFrame(*h.promise().state); }
void EndOfFrame::await_suspend(Routine::Handle h) const { RoutineScheduler::WaitEndOfFrame(*h.promise().state); }
void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineScheduler::WaitCondition(*h.promise().state, condition);
}
void WaitForOperation::await_suspend(Routine::Handle h) const {
    RoutineScheduler::WaitOperation(*h.promise().state, operation);
}

RoutineHandle RoutineScheduler::Start(const std::shared_ptr<ComponentLife>& owner, Routine routine) {
    auto state = std::make_shared<RoutineState>();
    state->coroutine = routine.Release();
    state->owner = owner;
    if (!state->coroutine) {
        state->finished = true;
        return RoutineHandle(state);
    }
    state->coroutine.promise().state = state.get();
    RoutineQueues().unfinished.insert(state);
    Resume(state);
    return RoutineHandle(state);
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
    if (!state || state->finished) return;
    if (!ChainRunning(*state)) {
        Finish(state);
        return;
    }
    // The running step finishes first; every link ends as soon as it is no longer on the stack.
    for (RoutineState* link = state.get(); link; link = link->subRoutine.get()) link->stopRequested = true;
}

void RoutineScheduler::WaitScaled(RoutineState& state, double seconds) {
    PushTimed(RoutineQueues().scaled, state, Time::TimeSinceStart() + seconds);
}

void RoutineScheduler::WaitReal(RoutineState& state, double seconds) {
    PushTimed(RoutineQueues().real, state, Time::RealTimeSinceStart() + seconds);
}

void RoutineScheduler::WaitNextFrame(RoutineState& state) {
    RoutineQueues().nextFrame.push_back(FrameWaiting{Make(state)});
}
void RoutineScheduler::WaitEndOfFrame(RoutineState& state) { RoutineQueues().endOfFrame.push_back(Make(state)); }

void RoutineScheduler::WaitCondition(RoutineState& state, std::function<bool()> condition) {
    RoutineQueues().conditions.push_back(ConditionWaiting{Make(state), std::move(condition)});
}

void RoutineScheduler::WaitOperation(RoutineState& state, std::shared_ptr<AsyncOperation> operation) {
    RoutineQueues().operations.push_back(OperationWaiting{Make(state), std::move(operation)});
}

void RoutineScheduler::WaitRoutine(RoutineState& state, const std::shared_ptr<RoutineState>& awaited) {
    // A routine that has already ended will not go through its waiters again, so the waiter goes
    // straight to the list that ResumeDue drains.
    if (!awaited || awaited->finished) {
        RoutineQueues().awaitedEnded.push_back(Make(state));
        return;
    }
    awaited->waiters.push_back(state.shared_from_this());
}

void RoutineScheduler::ResumeDue() {
    auto& q = RoutineQueues();
    // Conditions and operations are tested before any routine resumes, so a change made by a
    // routine resumed below reaches a WaitUntil in the next frame at the earliest.
    std::vector<Waiting> due;
    TakeDue(q.scaled, Time::TimeSinceStart(), due);
    TakeDue(q.real, Time::RealTimeSinceStart(), due);
    TakeDue(q.nextFrame, due, [](const FrameWaiting&) { return true; });
    TakeDue(q.conditions, due, [](const ConditionWaiting& c) { return c.condition(); });
    TakeDue(q.operations, due, [](const OperationWaiting& o) { return !o.operation || o.operation->IsDone(); });
    ResumeAll(due);
    // A routine that ends here wakes the routines waiting for it in this same phase.
    while (!q.awaitedEnded.empty()) {
        std::vector<Waiting> woken;
        // Swapped out because resuming may append to the list. If A waits for B and B for C, the
        // end of C wakes B in one round and the end of B wakes A in the next.
        woken.swap(q.awaitedEnded);
        ResumeAll(woken);
    }
}

// Routines that end here queue their waiters in awaitedEnded, which this phase does not drain, so
// those resume in the next ResumeDue.
void RoutineScheduler::ResumeEndOfFrame() {
    // Every end-of-frame wait of this frame is due; one that begins while these run waits for
    // the end of the next frame.
    std::vector<Waiting> due;
    due.swap(RoutineQueues().endOfFrame);
    ResumeAll(due);
}

// Includes stale entries, which stay in a heap until their wake time brings them to the top.
std::size_t RoutineScheduler::TimedWaitCount() { return RoutineQueues().scaled.size() + RoutineQueues().real.size(); }

void RoutineScheduler::Reset() {
    std::vector<std::shared_ptr<RoutineState>> unfinished(RoutineQueues().unfinished.begin(),
                                                          RoutineQueues().unfinished.end());
    for (const auto& state : unfinished) Finish(state);
    RoutineQueues() = Queues{};
}

}  // namespace kesto::engine

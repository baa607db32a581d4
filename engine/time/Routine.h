#pragma once

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/time/AsyncOperation.h"

namespace kesto::engine {

struct ComponentLife;
struct RoutineState;

// A stepwise routine: a C++20 coroutine that returns Routine and waits with co_await on the
// waits below. Started through Component::StartRoutine.
class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& other) noexcept : handle(std::exchange(other.handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    ~Routine();

    // Waiting on a routine object starts it on the waiting routine's component and waits for
    // its end.
    struct SubRoutineAwaiter;
    SubRoutineAwaiter operator co_await() &&;

    Handle Release() { return std::exchange(handle, {}); }

private:
    Handle handle;
};

// The running state of one routine, shared by its handle, the scheduler's queues and waiters.
struct RoutineState : std::enable_shared_from_this<RoutineState> {
    Routine::Handle coroutine;
    std::shared_ptr<ComponentLife> owner;
    std::vector<std::shared_ptr<RoutineState>> waiters;  // routines waiting for this one to end
    // The routine this one started with `co_await Child(...)` and waits for. It may read this
    // routine's locals, so it ends before this one does.
    std::shared_ptr<RoutineState> subRoutine;
    std::uint64_t waitGeneration = 0;  // bumped at every resume: stale queue entries skip
    bool finished = false;
    bool running = false;
    bool stopRequested = false;

    bool Alive() const { return !finished; }
};

// What StartRoutine returns: stop it, ask whether it still runs, or co_await it from another
// routine.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(std::shared_ptr<RoutineState> s) : state(std::move(s)) {}

    bool IsRunning() const { return state && !state->finished; }
    explicit operator bool() const { return state != nullptr; }
    bool operator==(const RoutineHandle& other) const { return state == other.state; }
    const std::shared_ptr<RoutineState>& State() const { return state; }

    bool await_ready() const noexcept { return !IsRunning(); }
    void await_suspend(Routine::Handle waiter);
    void await_resume() const noexcept {}

private:
    std::shared_ptr<RoutineState> state;
};

// Waits. Each is a value that can be kept and awaited again ("one wait object, reused").

// Seconds of scaled time.
struct WaitForSeconds {
    double seconds;
    explicit WaitForSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Seconds of real (unscaled) time.
struct WaitForSecondsRealtime {
    double seconds;
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume in the routine phase of the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume after rendering of this frame.
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume in the routine phase of the first later frame in which the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resume in the routine phase of the first frame in which the operation is done.
struct WaitForOperation {
    std::shared_ptr<AsyncOperation> operation;
    bool await_ready() const noexcept { return !operation || operation->IsDone(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

template <typename T>
requires std::derived_from<T, AsyncOperation> WaitForOperation operator co_await(const std::shared_ptr<T>& operation) {
    return WaitForOperation{operation};
}

struct Routine::SubRoutineAwaiter {
    Routine routine;
    RoutineHandle started;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle waiter);
    void await_resume() const noexcept {}
};

}  // namespace kesto::engine

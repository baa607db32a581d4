#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"
#include "tests/support/StepUntil.h"

namespace kesto::testing {

// Waits for work on real threads that shows in the trace (a broker's answer, a message), waking
// at every traced event or Notify instead of spinning. Only HANG_GUARD bounds a wait: it keeps a
// broken build from hanging the suite and never decides a result.
class TraceWaiter {
public:
    TraceWaiter() {
        token = engine::Trace::AddListener([this](const engine::Trace::Json&) { Notify(); });
    }
    ~TraceWaiter() { engine::Trace::RemoveListener(token); }
    TraceWaiter(const TraceWaiter&) = delete;
    TraceWaiter& operator=(const TraceWaiter&) = delete;

    // Any thread.
    void Notify() {
        {
            std::lock_guard guard(lock);
            ++events;
        }
        changed.notify_all();
    }

    // True once `done` holds; false if HANG_GUARD ran out first. `done` runs without the lock,
    // so it may read the trace.
    template <typename Done>
    bool Until(Done&& done) {
        const auto deadline = std::chrono::steady_clock::now() + HANG_GUARD;
        for (;;) {
            std::size_t seen = 0;
            {
                std::lock_guard guard(lock);
                seen = events;
            }
            if (done()) return true;
            std::unique_lock guard(lock);
            if (!changed.wait_until(guard, deadline, [&] { return events != seen; })) return done();
        }
    }

private:
    int token = 0;
    std::mutex lock;
    std::condition_variable changed;
    std::size_t events = 0;
};

}  // namespace kesto::testing

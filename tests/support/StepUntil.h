#pragma once

#include <chrono>
#include <thread>

namespace kesto::testing {

// How long a test waits for work on real threads (transfers, decoders) before it gives up. It is
// generous: it only keeps a broken build from hanging the suite, and never decides a result.
inline constexpr std::chrono::seconds HANG_GUARD{30};

// Takes `step` until `done` holds, letting the other threads run between steps. False only if
// HANG_GUARD of real time ran out first.
template <typename Done, typename Step>
bool StepUntil(Done&& done, Step&& step) {
    const auto deadline = std::chrono::steady_clock::now() + HANG_GUARD;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step();
        std::this_thread::yield();
    }
    return true;
}

}  // namespace kesto::testing

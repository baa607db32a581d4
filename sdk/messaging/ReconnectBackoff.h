#pragma once

#include <chrono>

namespace kesto::sdk::messaging {

// How long a lost connection waits before each new attempt: 1 s after the loss, doubling with
// every attempt that fails, never more than 60 s. A connection that the broker accepted starts
// the series again.
class ReconnectBackoff {
public:
    static constexpr std::chrono::seconds FIRST{1};
    static constexpr std::chrono::seconds LONGEST{60};

    // The wait before the next attempt; every call doubles the one after.
    std::chrono::seconds NextDelay();
    void Reset() { next = FIRST; }

private:
    std::chrono::seconds next = FIRST;
};

}  // namespace kesto::sdk::messaging

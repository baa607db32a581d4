#pragma once

#include <functional>
#include <memory>

namespace kesto::ads {

// When a failed ad request is tried again. A network with no fill answers at once (the local
// ad server with latency 0 does so on the next frame), and trying again at once would ask it
// every frame; so the first retry waits 1 s and each further failure doubles the wait, up to
// 60 s. A fill starts the waits over. UI thread.
class RetryBackoff {
public:
    static constexpr double FIRST_WAIT_SECONDS = 1;
    static constexpr double LONGEST_WAIT_SECONDS = 60;

    RetryBackoff();
    ~RetryBackoff();
    RetryBackoff(const RetryBackoff&) = delete;
    RetryBackoff& operator=(const RetryBackoff&) = delete;

    // A request failed: `retry` runs once the wait for this failure has passed (scaled time, on
    // the shared routine runner). A retry still waiting is dropped; none runs after this object
    // is gone.
    void AfterFailure(std::function<void()> retry);
    // A request was filled: the next failure waits the first wait again.
    void OnFill();
    // The wait the next failure will get.
    double NextWaitSeconds() const { return nextWait; }

private:
    double nextWait = FIRST_WAIT_SECONDS;
    // Changed for every retry asked for; a waiting retry runs only while its value is current.
    std::shared_ptr<int> generation;
};

}  // namespace kesto::ads

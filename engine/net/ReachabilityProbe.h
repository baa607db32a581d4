#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/Application.h"

namespace kesto::engine {

// Whether a server can be reached, as the platform's reachability on the desktop: a background
// thread connects to the server of a URL (name lookup and connection, nothing is sent) at once
// and then every period. Asking never blocks a frame: it answers the latest probe, and
// "reachable" until the first one has answered. Any thread.
class ReachabilityProbe {
public:
    static constexpr std::chrono::milliseconds DEFAULT_PERIOD{3000};
    // A connection that takes longer than this counts as none.
    static constexpr std::chrono::milliseconds CONNECT_TIMEOUT{2000};

    explicit ReachabilityProbe(std::string url, std::chrono::milliseconds period = DEFAULT_PERIOD);
    // Stops the thread; a probe under way is abandoned.
    ~ReachabilityProbe();
    ReachabilityProbe(const ReachabilityProbe&) = delete;
    ReachabilityProbe& operator=(const ReachabilityProbe&) = delete;

    NetworkReachability Current() const;
    // How many probes have answered so far, so that a caller can wait for a fresh answer.
    std::uint64_t ProbeCount() const { return probes_.load(); }

private:
    void Run();
    bool Connects();

    std::string url_;
    std::chrono::milliseconds period_;
    std::atomic<bool> reachable_{true};
    std::atomic<std::uint64_t> probes_{0};
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread thread_;
};

}  // namespace kesto::engine

#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace kesto::engine {

// The date and time of day that the app reads (install date, days since install, time spent):
// the system clock, unless a run set it (--now, the scenario's `clock` commands). Once set it
// moves on with the engine's time since start-up, which is the virtual clock in headless runs,
// so that a run's dates repeat as exactly as its frames. UI thread.
class WallClock {
public:
    using Clock = std::chrono::system_clock;

    static Clock::time_point Now();
    // From now on the wall clock reads `now`, moving on from there.
    static void Set(Clock::time_point now);
    // Moves the wall clock on by `seconds` (back when negative), set or not.
    static void Advance(double seconds);
    // Back to the system clock.
    static void Reset();

    // A UTC date-time written as "2026-01-02T10:00:00Z"; absent when it is not one.
    static std::optional<Clock::time_point> Parse(std::string_view text);
    // The same form, to the second.
    static std::string Format(Clock::time_point time);

    // `clock set 2026-01-02T10:00:00Z` and `clock forward SECONDS`.
    static void RegisterScenarioCommand();
};

}  // namespace kesto::engine

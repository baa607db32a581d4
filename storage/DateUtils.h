#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace kesto {

// Stores a UTC date-time as six integer preferences under a prefix ("year", "month", "day",
// "hour", "minute", "second" appended without a separator) and measures the seconds since such a
// stored date-time. UI thread only.
class DateUtils {
public:
    // A stored date-time: whole seconds, with room for any year the six values can hold.
    using DateTime = std::chrono::sys_seconds;
    using Clock = std::chrono::system_clock;

    // Writes the six components of `time` (fractions of a second dropped), then flushes.
    static void SaveDateTime(const std::string& prefix, Clock::time_point time);
    // The stored date-time; the current UTC time when the six values do not form a valid one
    // (in particular when nothing was stored).
    static DateTime GetDateTime(const std::string& prefix);
    // Now minus the stored date-time in whole seconds, truncated toward zero; 0 when nothing
    // valid is stored.
    static std::int32_t DifferenceInTimeFromNow_SEC(const std::string& prefix);

    // The current UTC time: the engine's wall clock (the system clock unless the run set it)
    // unless a test fixed it.
    static Clock::time_point UtcNow();
    // Tests: a fixed "now"; nullopt goes back to the system clock.
    static void SetNowForTest(std::optional<Clock::time_point> now);

    // A date-time as local date and time of day, "2024-05-01 14:03:09".
    static std::string ToLocalText(Clock::time_point time);

private:
    inline static std::optional<Clock::time_point> fixedNow;
};

}  // namespace kesto

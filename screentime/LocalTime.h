#pragma once

#include <chrono>
#include <string>

namespace kesto::screentime {

// The local calendar as screen time reads it: a day is a local date, and bedtime a local time
// of day, in the time zone of the system (TZ). UI thread.
class LocalTime {
public:
    using Clock = std::chrono::system_clock;

    // The local date of `time`, "2026-01-02"; such texts sort as their dates do.
    static std::string Date(Clock::time_point time);
    // Minutes since local midnight, 0 to 1439.
    static int MinuteOfDay(Clock::time_point time);
};

}  // namespace kesto::screentime

/*
 * Splits a UTC time into six integers in the preference store and joins them again on reading.
 * Values that form no date-time, as when nothing was stored, read back as the current time, which
 * makes the difference from now come out as 0. A time fixed by a test reaches both that fallback
 * and the measurement, since both ask UtcNow.
 */
#include "storage/DateUtils.h"

#include <cmath>
#include <ctime>
#include <limits>

#include "engine/core/Log.h"
#include "engine/store/Preferences.h"
#include "engine/time/WallClock.h"

namespace kesto {

using engine::Log;
using engine::Preferences;
using namespace std::chrono;

namespace {

// A name's position here is its index in the value arrays below, and its text is part of the
// stored key, so renaming one orphans dates already saved.
const char* const COMPONENTS[] = {"year", "month", "day", "hour", "minute", "second"};

// The six stored values as a date-time, or the reason they are not one.
struct Parsed {
    std::optional<DateUtils::DateTime> time;
    std::string error;
};

Parsed FromComponents(const int (&value)[6]) {
    const year_month_day date{year{value[0]}, month{static_cast<unsigned>(value[1])},
                              day{static_cast<unsigned>(value[2])}};
    // Six absent values arrive as zeros and fail on the year. The calendar check adds the length
    // of the month, so 2023-2-29 is refused and 2024-2-29 passes.
    if (value[0] < 1 || value[0] > 9999 || value[1] < 1 || value[2] < 1 || !date.ok()) {
        return {std::nullopt, "Year, Month, and Day parameters describe an un-representable date-time."};
    }
    if (value[3] < 0 || value[3] > 23 || value[4] < 0 || value[4] > 59 || value[5] < 0 || value[5] > 59) {
        return {std::nullopt, "Hour, Minute, and Second parameters describe an un-representable date-time."};
    }
    return {sys_days{date} + hours{value[3]} + minutes{value[4]} + seconds{value[5]}, {}};
}

}  // namespace

void DateUtils::SaveDateTime(const std::string& prefix, Clock::time_point time) {
    // Flooring rounds down before 1970 too, so the time of day cannot go negative: one second
    // before the epoch becomes 1969-12-31 23:59:59.
    const auto whole = floor<seconds>(time);
    const auto midnight = floor<days>(whole);
    const year_month_day date{midnight};
    const hh_mm_ss clock{whole - midnight};
    const int value[6] = {static_cast<int>(date.year()),
                          static_cast<int>(unsigned(date.month())),
                          static_cast<int>(unsigned(date.day())),
                          static_cast<int>(clock.hours().count()),
                          static_cast<int>(clock.minutes().count()),
                          static_cast<int>(clock.seconds().count())};
    for (int i = 0; i < 6; ++i) Preferences::SetInt(prefix + COMPONENTS[i], value[i]);
    Preferences::Save();
}

DateUtils::DateTime DateUtils::GetDateTime(const std::string& prefix) {
    int value[6];
    for (int i = 0; i < 6; ++i) value[i] = Preferences::GetInt(prefix + COMPONENTS[i], 0);
    std::string line;
    for (int i = 0; i < 6; ++i) line += (i ? ":" : "") + std::to_string(value[i]);
    Log::Info(line);

    const Parsed parsed = FromComponents(value);
    if (!parsed.time) {
        Log::Info(parsed.error + " mess");
        return floor<seconds>(UtcNow());
    }
    return *parsed.time;
}

std::int32_t DateUtils::DifferenceInTimeFromNow_SEC(const std::string& prefix) {
    // In floating-point seconds: the system clock's own unit could not reach the years a stored
    // value may hold.
    const double now = duration<double>(UtcNow().time_since_epoch()).count();
    // With nothing stored, a now of 100.7 s meets the fallback of 100 and leaves 0.7, which
    // truncates to 0. A stored date in the future gives a negative result.
    const double difference = now - static_cast<double>(GetDateTime(prefix).time_since_epoch().count());
    // A stored date far in the past or future gives more seconds than 32 bits hold; clamp rather
    // than overflow.
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::trunc(std::fmax(lowest, std::fmin(highest, difference))));
}

DateUtils::Clock::time_point DateUtils::UtcNow() { return fixedNow ? *fixedNow : engine::WallClock::Now(); }

void DateUtils::SetNowForTest(std::optional<Clock::time_point> now) { fixedNow = now; }

std::string DateUtils::ToLocalText(Clock::time_point time) {
    const std::time_t seconds = system_clock::to_time_t(time);
    std::tm local{};
    // A failed conversion gives an empty text; otherwise the 19 characters of a date with a
    // four-digit year fit the buffer.
    if (!localtime_r(&seconds, &local)) return {};
    char text[32];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return std::string(text, length);
}

}  // namespace kesto

/*
 * Converts clock texts to minutes since midnight and back, and tests whether a minute lies in a
 * window that may cross midnight.
 */
#include "screentime/Bedtime.h"

#include <cstdio>

namespace kesto::screentime {

bool Bedtime::Contains(int minuteOfDay) const {
    if (from <= to) return minuteOfDay >= from && minuteOfDay < to;
    // 19:30 to 07:00 is 1170 to 420: 23:00 (1380) passes the first test, 06:59 (419) the second,
    // 07:00 (420) neither.
    return minuteOfDay >= from || minuteOfDay < to;
}

std::optional<int> Bedtime::ParseClock(std::string_view text) {
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    // The length is tested first, so the digit checks stay inside the text.
    if (text.size() != 5 || text[2] != ':' || !digit(0) || !digit(1) || !digit(3) || !digit(4)) return std::nullopt;
    const int hours = (text[0] - '0') * 10 + (text[1] - '0');
    const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
    if (hours > 23 || minutes > 59) return std::nullopt;
    return hours * 60 + minutes;
}

std::string Bedtime::FormatClock(int minuteOfDay) {
    // The second remainder brings negative minutes into the day: -30 becomes 1410, "23:30".
    const int minute = ((minuteOfDay % MINUTES_PER_DAY) + MINUTES_PER_DAY) % MINUTES_PER_DAY;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", minute / 60, minute % 60);
    return text;
}

std::optional<Bedtime> Bedtime::FromTexts(std::string_view from, std::string_view to) {
    const auto start = ParseClock(from);
    const auto end = ParseClock(to);
    if (!start || !end || *start == *end) return std::nullopt;
    return Bedtime{*start, *end};
}

}  // namespace kesto::screentime

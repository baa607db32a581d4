#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kesto::screentime {

// The hours of the night in which the app rests: from a local time of day up to (not
// including) another, crossing midnight when the end comes before the start (19:30 to 07:00).
struct Bedtime {
    static constexpr int MINUTES_PER_DAY = 24 * 60;

    // Minutes since local midnight.
    int from = 0;
    int to = 0;

    bool Contains(int minuteOfDay) const;

    // "HH:MM" (00:00 to 23:59) as minutes since midnight; absent for any other text.
    static std::optional<int> ParseClock(std::string_view text);
    static std::string FormatClock(int minuteOfDay);
    // Both times given and different: a bedtime; anything else (empty, malformed, or a window
    // of no length): none.
    static std::optional<Bedtime> FromTexts(std::string_view from, std::string_view to);

    bool operator==(const Bedtime&) const = default;
};

}  // namespace kesto::screentime

#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kesto {

// The integer counters kept in the preference store, written one way for the user settings, the
// local storage and the analytics counters. UI thread only.
class PreferenceCounter {
public:
    // The log level of a refused key: the user settings and the local storage differ only there.
    using LogLine = void (*)(std::string_view);

    // Writes an integer preference, logs the key and the value as read back, and flushes; an
    // empty key is refused with the line "error" at the caller's level.
    static void Set(const std::string& key, std::int32_t val, LogLine refusal);
    // Adds 1 to the stored integer (0 when absent), stopping at the top of the range, and
    // returns the new value; not flushed.
    static std::int32_t Increment(const std::string& key);
    // Recomputes the whole days since the stored install date-time under "DaysSinceInstalled",
    // or stamps it now on the first session or when none is stored. `sessionCount` is the
    // caller's own session counter.
    static void UpdateDaysSinceInstalled(std::int32_t sessionCount, LogLine refusal);
};

}  // namespace kesto

#pragma once

#include <cstdint>
#include <string>

namespace kesto {

// The second session counter ("SessionCounter", read by the interstitial and banner pacing) and
// the same days-since-install counter as the user settings. No state of its own. UI thread only.
class LocalStorage {
public:
    static void UpdateSessionCount();
    // Adds `val` to the stored integer (default 0) and flushes; an empty key is refused.
    static void IncreaseCounter(const std::string& key, std::int32_t val);
    static std::int32_t GetSessionCount();
    // Recomputes the whole days since the stored install date-time, or stamps it now on the first
    // session or when none is stored.
    static void UpdateDaysSinceInstalled();
    // Writes an integer preference and flushes; an empty key is refused with a log line.
    static void SetCounter(const std::string& key, std::int32_t val);
};

}  // namespace kesto

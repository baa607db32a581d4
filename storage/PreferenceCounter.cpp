/*
 * Reads and writes integer preferences for several owners, who pass in their own session count and
 * the log function for refused keys. The days count is derived from the install stamp that
 * DateUtils stores.
 */
#include "storage/PreferenceCounter.h"

#include "config/PreferenceKeys.h"
#include "engine/core/Log.h"
#include "engine/store/Preferences.h"
#include "storage/DateUtils.h"
#include "storage/SaturatingCounter.h"

namespace kesto {

using engine::Preferences;

void PreferenceCounter::Set(const std::string& key, std::int32_t val, LogLine refusal) {
    if (key.empty()) {
        refusal("error");
        return;
    }
    Preferences::SetInt(key, val);
    engine::Log::Info(key + " " + std::to_string(Preferences::GetInt(key, 0)));
    Preferences::Save();
}

std::int32_t PreferenceCounter::Increment(const std::string& key) {
    const std::int32_t count = SaturatingCounter::Add(Preferences::GetInt(key, 0), 1);
    Preferences::SetInt(key, count);
    return count;
}

void PreferenceCounter::UpdateDaysSinceInstalled(std::int32_t sessionCount, LogLine refusal) {
    const std::string prefix = PreferenceKeys::INSTALL_TIME_STAMP;
    // A missing or invalid stamp reads as now, so its difference is 0 and leads to a new stamp. A
    // session count of 1 replaces even a valid stamp.
    if (sessionCount != 1 && DateUtils::DifferenceInTimeFromNow_SEC(prefix) != 0) {
        Set(PreferenceKeys::DAYS_SINCE_INSTALLED,
            DateUtils::DifferenceInTimeFromNow_SEC(prefix) / AppConstants::SECONDSINADAY, refusal);
    } else {
        DateUtils::SaveDateTime(prefix, DateUtils::UtcNow());
        Set(PreferenceKeys::DAYS_SINCE_INSTALLED, 0, refusal);
    }
}

}  // namespace kesto

/*
 * Keeps integer counters directly in the preference store. Increments are computed and flushed
 * here, while plain writes and the days count go through PreferenceCounter, which gets Log::Error
 * as the level for refused keys.
 */
#include "storage/LocalStorage.h"

#include "config/AppConstants.h"
#include "engine/core/Log.h"
#include "engine/store/Preferences.h"
#include "storage/PreferenceCounter.h"
#include "storage/SaturatingCounter.h"

namespace kesto {

using engine::Log;
using engine::Preferences;

void LocalStorage::UpdateSessionCount() { IncreaseCounter(AppConstants::SESSIONCOUNTER, 1); }

void LocalStorage::IncreaseCounter(const std::string& key, std::int32_t val) {
    if (key.empty()) {
        Log::Error("Local Data Save error");
        return;
    }
    // The sum saturates, so 2147483647 plus 1 stays 2147483647.
    const std::int32_t value = SaturatingCounter::Add(Preferences::GetInt(key, 0), val);
    Preferences::SetInt(key, value);
    Log::Error("Saving Local Data : " + key + " : " + std::to_string(value));
    Preferences::Save();
}

std::int32_t LocalStorage::GetSessionCount() { return Preferences::GetInt(AppConstants::SESSIONCOUNTER, 0); }

void LocalStorage::UpdateDaysSinceInstalled() {
    // The session count kept here decides the first-session case, so UpdateSessionCount has to run
    // before this.
    PreferenceCounter::UpdateDaysSinceInstalled(GetSessionCount(), &Log::Error);
}

void LocalStorage::SetCounter(const std::string& key, std::int32_t val) {
    PreferenceCounter::Set(key, val, &Log::Error);
}

}  // namespace kesto

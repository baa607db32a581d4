#include "storage/LocalStorage.h"

#include "app/config/AppConstants.h"
#include "engine/core/Log.h"
#include "engine/store/Preferences.h"
#include "storage/DateUtils.h"
#include "storage/CounterMath.h"

namespace kesto {

using engine::Log;
using engine::Preferences;

void LocalStorage::UpdateSessionCount() { IncreaseCounter(AppConstants::SESSIONCOUNTER, 1); }

void LocalStorage::IncreaseCounter(const std::string& key, std::int32_t val) {
    if (key.empty()) {
        Log::Error("Local Data Save error");
        return;
    }
    const std::int32_t value = CounterMath::Add(Preferences::GetInt(key, 0), val);
    Preferences::SetInt(key, value);
    Log::Error("Saving Local Data : " + key + " : " + std::to_string(value));
    Preferences::Save();
}

std::int32_t LocalStorage::GetSessionCount() { return Preferences::GetInt(AppConstants::SESSIONCOUNTER, 0); }

void LocalStorage::UpdateDaysSinceInstalled() {
    const std::string prefix = AppConstants::INSTALLTIMESTAMP;
    if (GetSessionCount() != 1 && DateUtils::DifferenceInTimeFromNow_SEC(prefix) != 0) {
        SetCounter(AppConstants::DAYSSINCEAPPINSTALLED,
                   DateUtils::DifferenceInTimeFromNow_SEC(prefix) / AppConstants::SECONDSINADAY);
    } else {
        DateUtils::SaveDateTime(prefix, DateUtils::UtcNow());
        SetCounter(AppConstants::DAYSSINCEAPPINSTALLED, 0);
    }
}

void LocalStorage::SetCounter(const std::string& key, std::int32_t val) {
    if (key.empty()) {
        Log::Error("error");
        return;
    }
    Preferences::SetInt(key, val);
    Log::Info(key + " " + std::to_string(Preferences::GetInt(key, 0)));
    Preferences::Save();
}

}  // namespace kesto

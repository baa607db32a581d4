/*
 * Settles the daily limit and the bedtime from two sources: what the preference store holds, or
 * the operator's config when nothing is stored. The getters read their source again on each call,
 * so ScreenTime's repeated reads pick up what the setters wrote. A value that cannot be used
 * becomes no limit (0) or no bedtime.
 */
#include "screentime/ScreenTimeSettings.h"

#include <algorithm>
#include <string>

#include "config/OperatorConfig.h"
#include "config/PreferenceKeys.h"
#include "engine/core/Log.h"
#include "engine/store/Preferences.h"

namespace kesto::screentime {

using engine::Log;
using engine::Preferences;

bool ScreenTimeSettings::IsChoice(int minutes) {
    return std::find(LIMIT_CHOICES.begin(), LIMIT_CHOICES.end(), minutes) != LIMIT_CHOICES.end();
}

// "off" or the minutes of one of the choices; absent when it is neither.
std::optional<int> ScreenTimeSettings::OperatorDailyMinutes() {
    const std::string& text = OperatorConfig::Current().screenTimeDailyMinutes;
    if (text == "off") return 0;
    for (const int minutes : LIMIT_CHOICES) {
        // The text must match exactly: "45" is taken, "045" is not. A choice of 0 is passed over,
        // so "off" is the one way to write no limit.
        if (minutes > 0 && text == std::to_string(minutes)) return minutes;
    }
    return std::nullopt;
}

int ScreenTimeSettings::DailyMinutes() {
    if (Preferences::HasKey(PreferenceKeys::SCREEN_TIME_DAILY_MINUTES)) {
        const int stored = Preferences::GetInt(PreferenceKeys::SCREEN_TIME_DAILY_MINUTES, 0);
        // A stored number that is not a choice means no limit; it does not fall back to the
        // operator's value.
        return IsChoice(stored) ? stored : 0;
    }
    return OperatorDailyMinutes().value_or(0);
}

void ScreenTimeSettings::SetDailyMinutes(int minutes) {
    if (!IsChoice(minutes)) {
        Log::Error("[screentime] " + std::to_string(minutes) + " minutes is not a daily limit to choose");
        return;
    }
    Preferences::SetInt(PreferenceKeys::SCREEN_TIME_DAILY_MINUTES, minutes);
}

std::optional<Bedtime> ScreenTimeSettings::GetBedtime() {
    // One stored key is enough to leave the operator's times out, even if the stored texts make no
    // bedtime.
    if (Preferences::HasKey(PreferenceKeys::BEDTIME_FROM) || Preferences::HasKey(PreferenceKeys::BEDTIME_TO)) {
        return Bedtime::FromTexts(Preferences::GetString(PreferenceKeys::BEDTIME_FROM, ""),
                                  Preferences::GetString(PreferenceKeys::BEDTIME_TO, ""));
    }
    const auto& config = OperatorConfig::Current();
    return Bedtime::FromTexts(config.bedtimeFrom, config.bedtimeTo);
}

void ScreenTimeSettings::SetBedtime(const std::optional<Bedtime>& bedtime) {
    // Switching bedtime off writes empty texts instead of removing the keys, so that GetBedtime
    // does not return to the operator's times.
    Preferences::SetString(PreferenceKeys::BEDTIME_FROM, bedtime ? Bedtime::FormatClock(bedtime->from) : "");
    Preferences::SetString(PreferenceKeys::BEDTIME_TO, bedtime ? Bedtime::FormatClock(bedtime->to) : "");
}

void ScreenTimeSettings::CheckOperatorDefaults() {
    const auto& config = OperatorConfig::Current();
    if (!OperatorDailyMinutes()) {
        Log::Error("[config] screenTimeDailyMinutes must be \"off\" or 15, 30, 45, 60, 90 or 120; no limit");
    }
    // Two empty times are a valid way to have no bedtime; just one of them is reported.
    const bool noBedtime = config.bedtimeFrom.empty() && config.bedtimeTo.empty();
    if (!noBedtime && !Bedtime::FromTexts(config.bedtimeFrom, config.bedtimeTo)) {
        Log::Error("[config] bedtimeFrom and bedtimeTo must be two different times HH:MM; no bedtime");
    }
}

}  // namespace kesto::screentime

/*
 * Keeps a day's played seconds and extra minutes beside a copy of what the preference store holds.
 * Load fills both and then follows today's date, Follow clears the counts when the date moves
 * forward, and Save writes the fields in which the two differ.
 */
#include "screentime/DailyCount.h"

#include <cmath>

#include "config/PreferenceKeys.h"
#include "engine/store/Preferences.h"

namespace kesto::screentime {

using engine::Preferences;

DailyCount DailyCount::Load(const std::string& today) {
    DailyCount count;
    count.savedDay = Preferences::GetString(PreferenceKeys::SCREEN_TIME_DAY, "");
    count.savedSeconds = Preferences::GetInt(PreferenceKeys::SCREEN_TIME_SECONDS, 0);
    count.savedExtraMinutes = Preferences::GetInt(PreferenceKeys::SCREEN_TIME_EXTRA_MINUTES, 0);
    // With no stored day the count takes today's date, so Follow finds no change and keeps the
    // stored numbers.
    count.day = count.savedDay.empty() ? today : count.savedDay;
    count.seconds = count.savedSeconds;
    count.extraMinutes = count.savedExtraMinutes;
    count.Follow(today);
    return count;
}

bool DailyCount::Follow(const std::string& today) {
    if (today == day) return false;
    // Comparing the texts compares the dates, because year, month and day are zero-padded in that
    // order.
    const bool newDay = today > day;
    day = today;
    if (newDay) {
        seconds = 0;
        extraMinutes = 0;
    }
    return newDay;
}

void DailyCount::Add(double played) { seconds += played; }

void DailyCount::Set(double played) { seconds = played; }

void DailyCount::Extend(int minutes) { extraMinutes += minutes; }

void DailyCount::Save() {
    // The fraction stays in memory: 59.9 is stored as 59.
    const int wholeSeconds = static_cast<int>(std::floor(seconds));
    if (day != savedDay) {
        Preferences::SetString(PreferenceKeys::SCREEN_TIME_DAY, day);
        savedDay = day;
    }
    if (wholeSeconds != savedSeconds) {
        Preferences::SetInt(PreferenceKeys::SCREEN_TIME_SECONDS, wholeSeconds);
        savedSeconds = wholeSeconds;
    }
    if (extraMinutes != savedExtraMinutes) {
        Preferences::SetInt(PreferenceKeys::SCREEN_TIME_EXTRA_MINUTES, extraMinutes);
        savedExtraMinutes = extraMinutes;
    }
}

}  // namespace kesto::screentime

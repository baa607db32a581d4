#pragma once

#include <array>
#include <optional>

#include "screentime/Bedtime.h"

namespace kesto::screentime {

// The grown-ups' screen-time settings in the preference store: the daily limit and bedtime.
// Until a parent sets them, the operator's configuration gives them (screenTimeDailyMinutes,
// bedtimeFrom, bedtimeTo); a value out of form there means off. UI thread.
class ScreenTimeSettings {
public:
    // The limits a parent can choose, in minutes; 0 is off.
    static constexpr std::array<int, 7> LIMIT_CHOICES = {0, 15, 30, 45, 60, 90, 120};
    // The hours a bedtime starts with when it is switched on and none was set before.
    static constexpr Bedtime DEFAULT_BEDTIME = {19 * 60 + 30, 7 * 60};

    // Minutes a day, 0 for no limit.
    static int DailyMinutes();
    // One of LIMIT_CHOICES; any other value is refused with an error line.
    static void SetDailyMinutes(int minutes);

    static std::optional<Bedtime> GetBedtime();
    // Absent switches bedtime off.
    static void SetBedtime(const std::optional<Bedtime>& bedtime);

    // An error line for each operator default out of form; start-up calls it once.
    static void CheckOperatorDefaults();

private:
    static std::optional<int> OperatorDailyMinutes();
    static bool IsChoice(int minutes);
};

}  // namespace kesto::screentime

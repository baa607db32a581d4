#pragma once

#include <string>

namespace kesto::screentime {

// The video time played on one local date, and the minutes a grown-up added to that date's
// limit, as the preference store keeps them. The count follows the local date but is never
// lowered by a clock that is set back: a later date starts a new day, an earlier one keeps the
// count going under that earlier date (so the next midnight starts the next day, and a date far
// in the future starts a new day once, not again when the clock comes back). UI thread.
class DailyCount {
public:
    // What is stored, followed to `today` (a local date, "2026-01-02").
    static DailyCount Load(const std::string& today);

    // Follows the local date `today`; true when a new day began (count and extension 0).
    bool Follow(const std::string& today);
    void Add(double seconds);
    // Tours and tests: the day's count as if that much had played.
    void Set(double seconds);
    void Extend(int minutes);

    double Seconds() const { return seconds; }
    int ExtraMinutes() const { return extraMinutes; }
    const std::string& Day() const { return day; }

    // Writes what changed since the last write: the date, the whole seconds, the extension.
    void Save();

private:
    std::string day;
    double seconds = 0;
    int extraMinutes = 0;

    std::string savedDay;
    int savedSeconds = 0;
    int savedExtraMinutes = 0;
};

}  // namespace kesto::screentime

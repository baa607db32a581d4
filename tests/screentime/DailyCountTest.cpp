#include "screentime/DailyCount.h"

#include <string>
#include <vector>

#include "config/PreferenceKeys.h"
#include "engine/store/Preferences.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::screentime;
using engine::Preferences;

namespace {

class DailyCountTest : public kesto::testing::AppFixture {};

TEST_F(DailyCountTest, TheCountAndTheExtensionSurviveTheNextStartOfTheSameDay) {
    auto count = DailyCount::Load("2026-01-02");
    count.Add(61.7);
    count.Extend(15);
    count.Save();

    Restart();
    const auto again = DailyCount::Load("2026-01-02");
    EXPECT_EQ(again.Day(), "2026-01-02");
    EXPECT_EQ(again.Seconds(), 61) << "whole seconds are kept";
    EXPECT_EQ(again.ExtraMinutes(), 15);
}

TEST_F(DailyCountTest, OnlyWhatChangedIsWritten) {
    auto count = DailyCount::Load("2026-01-02");
    count.Add(30);
    count.Save();
    count.Add(0.5);
    count.Save();
    count.Save();
    EXPECT_EQ(Writes(PreferenceKeys::SCREEN_TIME_SECONDS), (std::vector<engine::Trace::Json>{30}));
    EXPECT_EQ(Writes(PreferenceKeys::SCREEN_TIME_DAY).size(), 1u);
    EXPECT_TRUE(Writes(PreferenceKeys::SCREEN_TIME_EXTRA_MINUTES).empty());
}

// The day's count as the local date moves: on at midnight, kept when the clock goes back, a new
// day once for a date far ahead, and no second new day when the clock comes back from there.
TEST_F(DailyCountTest, ANewDayStartsOnlyWhenTheDateMovesOn) {
    struct Step {
        const char* today;
        bool newDay;
        double seconds;
        const char* day;
    };
    const std::vector<Step> steps = {
        {"2026-01-02", false, 600, "2026-01-02"},  // the same day goes on
        {"2026-01-01", false, 600, "2026-01-01"},  // a day back: nothing is given back
        {"2026-01-02", true, 0, "2026-01-02"},     // that day's midnight comes again
        {"2031-07-09", true, 0, "2031-07-09"},     // far ahead: a new day, once
        {"2026-01-02", false, 0, "2026-01-02"},    // back from there: the count goes on
        {"2026-01-03", true, 0, "2026-01-03"},     // and the next midnight is the next day
    };
    auto count = DailyCount::Load("2026-01-02");
    count.Add(600);
    count.Extend(15);
    for (const auto& step : steps) {
        const double before = count.Seconds();
        EXPECT_EQ(count.Follow(step.today), step.newDay) << step.today;
        EXPECT_EQ(count.Seconds(), step.seconds) << step.today;
        EXPECT_EQ(count.Day(), step.day) << step.today;
        if (step.newDay) {
            EXPECT_EQ(count.ExtraMinutes(), 0) << "the extension was for its day only";
        } else {
            EXPECT_EQ(count.Seconds(), before) << "never lowered without a new day";
        }
    }
}

TEST_F(DailyCountTest, AStoredCountOfAnEarlierDayStartsTodayAtZeroAndOfALaterDayGoesOn) {
    Preferences::SetString(PreferenceKeys::SCREEN_TIME_DAY, "2026-01-02");
    Preferences::SetInt(PreferenceKeys::SCREEN_TIME_SECONDS, 800);
    EXPECT_EQ(DailyCount::Load("2026-01-03").Seconds(), 0);
    // The clock was set back a day between two starts.
    const auto back = DailyCount::Load("2026-01-01");
    EXPECT_EQ(back.Seconds(), 800);
    EXPECT_EQ(back.Day(), "2026-01-01");
}

}  // namespace

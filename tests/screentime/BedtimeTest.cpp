/*
 * Tests bedtime on two levels. The first tests turn clock texts into minutes of the day and ask
 * whether a window contains them, which needs no running app. The later ones use the app fixture,
 * because they set operator defaults, let stored parental choices override them and read the log
 * for values that were refused.
 */
#include "screentime/Bedtime.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "config/OperatorConfig.h"
#include "config/PreferenceKeys.h"
#include "engine/store/Preferences.h"
#include "screentime/ScreenTimeSettings.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::screentime;

namespace {

TEST(Bedtime, HoldsFromItsStartUpToItsEndAcrossMidnightOrWithinADay) {
    // As minutes of the day the night runs from 1170 to 420, so its start is larger than its end
    // and it has to wrap past midnight. The nap, 780 to 870, does not wrap.
    const Bedtime night = *Bedtime::FromTexts("19:30", "07:00");
    const Bedtime nap = *Bedtime::FromTexts("13:00", "14:30");
    // In each pair the first flag is for the night and the second for the nap. The times sit on
    // both sides of each edge: 19:30 is inside and 07:00 is outside, so the start belongs to the
    // window and the end does not.
    const std::vector<std::pair<const char*, std::pair<bool, bool>>> cases = {
        {"19:29", {false, false}}, {"19:30", {true, false}},  {"23:59", {true, false}},  {"00:00", {true, false}},
        {"06:59", {true, false}},  {"07:00", {false, false}}, {"12:59", {false, false}}, {"13:00", {false, true}},
        {"14:29", {false, true}},  {"14:30", {false, false}},
    };
    for (const auto& [time, expected] : cases) {
        const int minute = *Bedtime::ParseClock(time);
        EXPECT_EQ(night.Contains(minute), expected.first) << time;
        EXPECT_EQ(nap.Contains(minute), expected.second) << time;
    }
}

TEST(Bedtime, TimesOutOfFormOrAWindowOfNoLengthAreNoBedtime) {
    // The rows cover missing ends, a one-digit hour, an hour and a minute just past their ranges,
    // a wrong separator and a trailing space. Equal ends give no bedtime, not a whole day of it.
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{{"", ""},
                                                                                   {"19:30", ""},
                                                                                   {"7:00", "19:30"},
                                                                                   {"24:00", "07:00"},
                                                                                   {"19:60", "07:00"},
                                                                                   {"19-30", "07:00"},
                                                                                   {"19:30 ", "07:00"},
                                                                                   {"08:00", "08:00"}}) {
        EXPECT_EQ(Bedtime::FromTexts(from, to), std::nullopt) << from << " to " << to;
    }
    // Minutes outside the day wrap round: -15 + 1440 = 1425, which is 23:45, and 1445 - 1440 = 5,
    // which is 00:05.
    EXPECT_EQ(Bedtime::FormatClock(-15), "23:45");
    EXPECT_EQ(Bedtime::FormatClock(24 * 60 + 5), "00:05");
}

class ScreenTimeSettingsTest : public kesto::testing::AppFixture {};

TEST_F(ScreenTimeSettingsTest, TheOperatorsDefaultsHoldUntilAParentChangesThem) {
    OperatorConfig config;
    config.screenTimeDailyMinutes = "45";
    config.bedtimeFrom = "20:00";
    config.bedtimeTo = "06:30";
    OperatorConfig::Set(config);
    EXPECT_EQ(ScreenTimeSettings::DailyMinutes(), 45);
    EXPECT_EQ(ScreenTimeSettings::GetBedtime(), (Bedtime{20 * 60, 6 * 60 + 30}));

    ScreenTimeSettings::SetDailyMinutes(0);
    // Switching bedtime off has to be stored as a choice. If it merely removed the stored value,
    // the operator's 20:00 to 06:30 would come back.
    ScreenTimeSettings::SetBedtime(std::nullopt);
    EXPECT_EQ(ScreenTimeSettings::DailyMinutes(), 0) << "off is a parent's choice too";
    EXPECT_EQ(ScreenTimeSettings::GetBedtime(), std::nullopt);

    ScreenTimeSettings::SetDailyMinutes(20);
    EXPECT_EQ(ScreenTimeSettings::DailyMinutes(), 0) << "20 is no choice and is refused";
    // Reads the stored value directly. The 0 shows that the refused 20 left the earlier choice in
    // place, while -1 would mean that nothing was stored.
    EXPECT_EQ(engine::Preferences::GetInt(PreferenceKeys::SCREEN_TIME_DAILY_MINUTES, -1), 0);
}

TEST_F(ScreenTimeSettingsTest, OperatorValuesOutOfFormMeanOffWithAnErrorLine) {
    OperatorConfig config;
    // 25 is a well-formed number but not an accepted choice, and the bedtime has a start without
    // an end. Both settings therefore read as off.
    config.screenTimeDailyMinutes = "25";
    config.bedtimeFrom = "20:00";
    OperatorConfig::Set(config);
    EXPECT_EQ(ScreenTimeSettings::DailyMinutes(), 0);
    EXPECT_EQ(ScreenTimeSettings::GetBedtime(), std::nullopt);
    ScreenTimeSettings::CheckOperatorDefaults();
    const auto errors = LogLines("error");
    // Stops here on any other count, since the next lines index both entries. The order matters
    // too: daily minutes are reported before bedtime.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("screenTimeDailyMinutes"), std::string::npos);
    EXPECT_NE(errors[1].find("bedtimeFrom"), std::string::npos);
}

}  // namespace

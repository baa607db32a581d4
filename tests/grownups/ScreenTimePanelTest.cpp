/*
 * Opens the screen time tab of the settings dialog, taps its widgets and compares three views of
 * the result: what the panel shows, what the preference store holds and which writes the trace
 * recorded. Each test opens the tab once and goes on from the state its earlier taps left, so the
 * order of the taps matters. The first test covers the daily limit, the second the bedtime switch
 * and its two hours.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/OperatorConfig.h"
#include "config/PreferenceKeys.h"
#include "engine/store/Preferences.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Toggle.h"
#include "grownups/ScreenTimePanel.h"
#include "tests/grownups/GrownupsFixture.h"

namespace kesto {
namespace {

using engine::Preferences;
using engine::Trace;

class ScreenTimePanelTest : public testing::GrownupsFixture {
protected:
    ui::dialogs::ScreenTimePanel* OpenTab() {
        auto* settings = OpenSettings();
        Tap(std::string(SETTINGS) + "/ScreenTimeTab");
        return settings->screenTimePanel;
    }
    static std::string Widget(const std::string& path) { return std::string(SETTINGS) + "/ScreenTimePanel/" + path; }
    // The fallback "(none)" tells a key that was never stored from one stored as an empty string,
    // which is what switching bedtime off leaves.
    static std::string Stored(const char* key) { return Preferences::GetString(key, "(none)"); }
    // Finds the limit by its paint, as the choice whose background has the chosen colour. -1 means
    // that none is painted so; 0 cannot mean that, being the value of the Off choice.
    static int ChosenLimit(const ui::dialogs::ScreenTimePanel* panel) {
        int chosen = -1;
        for (const auto& [minutes, background] : panel->limitChoices) {
            if (background->color == panel->chosen_color) chosen = minutes;
        }
        return chosen;
    }
};

TEST_F(ScreenTimePanelTest, TheTabShowsTheOperatorsDefaultsAndEachTapStoresTheParentsChoice) {
    OperatorConfig config;
    config.screenTimeDailyMinutes = "60";
    config.bedtimeFrom = "20:00";
    config.bedtimeTo = "06:30";
    OperatorConfig::Set(config);
    auto* panel = OpenTab();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(Active(Widget("Limits/60")));
    EXPECT_FALSE(Active(std::string(SETTINGS) + "/SettingsPanel")) << "one tab's panel at a time";
    EXPECT_EQ(ChosenLimit(panel), 60);
    EXPECT_TRUE(panel->t_bedtime->IsOn());
    EXPECT_EQ(panel->from_label->text, "20:00");
    EXPECT_EQ(panel->to_label->text, "06:30");

    Tap(Widget("Limits/15"));
    EXPECT_EQ(Writes(PreferenceKeys::SCREEN_TIME_DAILY_MINUTES), (std::vector<Trace::Json>{15}));
    EXPECT_EQ(ChosenLimit(panel), 15);
    Tap(Widget("Limits/Off"));
    EXPECT_EQ(ChosenLimit(panel), 0);
    EXPECT_EQ(Preferences::GetInt(PreferenceKeys::SCREEN_TIME_DAILY_MINUTES, -1), 0);
}

TEST_F(ScreenTimePanelTest, BedtimeSwitchesOnWithItsHoursAndStepsAQuarterOfAnHourAroundTheClock) {
    auto* panel = OpenTab();
    EXPECT_FALSE(panel->t_bedtime->IsOn());
    EXPECT_FALSE(panel->times_group->blocksRaycasts) << "the hours cannot be moved while bedtime is off";
    Tap(Widget("Times/FromLater"));
    EXPECT_EQ(Stored(PreferenceKeys::BEDTIME_FROM), "(none)");

    Tap(Widget("Bedtime"));
    EXPECT_EQ(Stored(PreferenceKeys::BEDTIME_FROM), "19:30");
    EXPECT_EQ(Stored(PreferenceKeys::BEDTIME_TO), "07:00");
    Tap(Widget("Times/FromLater"));
    Tap(Widget("Times/ToEarlier"));
    EXPECT_EQ(Stored(PreferenceKeys::BEDTIME_FROM), "19:45");
    EXPECT_EQ(Stored(PreferenceKeys::BEDTIME_TO), "06:45");
    EXPECT_EQ(panel->from_label->text, "19:45");

    // Round midnight, and never onto the other end.
    for (int step = 0; step < 27; ++step) Tap(Widget("Times/ToEarlier"));
    EXPECT_EQ(Stored(PreferenceKeys::BEDTIME_TO), "00:00") << "27 steps back from 06:45";
    // A whole day of steps forward: the end steps over the start (19:45) and so comes round to
    // a quarter of an hour later than it began.
    std::vector<std::string> ends;
    // A day has 96 quarters and one of them is barred, so a full round takes 95 taps. From 00:00
    // the 78th tap reaches 19:30, the 79th jumps to 20:00, and the remaining 17 pass midnight and
    // stop at 00:15.
    for (int step = 0; step < 4 * 24; ++step) {
        Tap(Widget("Times/ToLater"));
        ends.push_back(Stored(PreferenceKeys::BEDTIME_TO));
    }
    EXPECT_EQ(std::count(ends.begin(), ends.end(), "19:45"), 0);
    EXPECT_EQ(ends.back(), "00:15");

    Tap(Widget("Bedtime"));
    EXPECT_EQ(Stored(PreferenceKeys::BEDTIME_FROM), "");
    EXPECT_EQ(Stored(PreferenceKeys::BEDTIME_TO), "");
    Tap(Widget("Bedtime"));
    // Getting 19:45 and not the 19:30 of the first switch-on shows that the moved hour was kept,
    // although both keys had been emptied.
    EXPECT_EQ(Stored(PreferenceKeys::BEDTIME_FROM), "19:45") << "the hours come back when it is switched on again";
}

}  // namespace
}  // namespace kesto

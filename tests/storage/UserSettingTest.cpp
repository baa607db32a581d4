/*
 * Checks the settings kept in the preferences: session counts, three switches, the promo version,
 * plain counters and the days since install. The tests call UserSetting or LocalStorage and then
 * compare the stored values, the recorded writes and the log lines. A new UserSetting over the
 * same preferences plays the next start of the app. The days-since-install test runs one table
 * through both classes, which share the install stamp and the day count but read different session
 * counters.
 */
#include "storage/UserSetting.h"

#include <optional>
#include <string>
#include <vector>

#include "engine/store/Preferences.h"
#include "storage/LocalStorage.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::engine;
using namespace std::chrono;

namespace {

class UserSettingTest : public kesto::testing::AppFixture {
protected:
    // Gives the keys in the order of the recorded events, so a comparison also catches a changed
    // order or an extra write.
    static std::vector<std::string> WrittenKeys() {
        std::vector<std::string> keys;
        for (const auto& event : Trace::Find("pref")) keys.push_back(event["key"]);
        return keys;
    }

    UserSetting settings;
};

}  // namespace

TEST_F(UserSettingTest, FirstRunCountsTheSessionAndSwitchesEverythingOn) {
    settings.Initialize();

    EXPECT_EQ(settings.appSessionCount(), 1);
    EXPECT_EQ(settings.GetSessionCount(), 1);
    EXPECT_EQ(Preferences::GetInt("user_session_count", 0), 1);
    EXPECT_TRUE(settings.isBGMuiscOn && settings.isSoundsOn && settings.isAutoPlayOn);
    EXPECT_TRUE(settings.GetBGMusicVal());
    EXPECT_TRUE(settings.GetSoundsVal());
    EXPECT_TRUE(settings.GetAutoPlayVal());
    // Both session counters are written before the defaults of the switches.
    EXPECT_EQ(WrittenKeys(),
              (std::vector<std::string>{"AppSessionCount", "user_session_count", "bgmusic", "autoplay", "sound"}));

    const std::string now = DateUtils::ToLocalText(NOW);
    // The count follows the text without a space, so a count of 1 reads "calculate1".
    EXPECT_EQ(LogLines("error"), (std::vector<std::string>{"user session count calculate1", "current time " + now}));
    const auto properties = Trace::Find("user_property");
    ASSERT_EQ(properties.size(), 2u);
    EXPECT_EQ(properties[0]["name"], "user_session_count");
    EXPECT_EQ(properties[0]["value"], "1");
    // The "day count" property carries the local date-time of the start.
    EXPECT_EQ(properties[1]["name"], "user_day_count");
    EXPECT_EQ(properties[1]["value"], now);
}

TEST_F(UserSettingTest, LaterRunsCountOnAndKeepTheSwitches) {
    settings.Initialize();
    settings.SetSoundsVal(false);
    // Without this, the writes of the first start would show up in the list checked below.
    Trace::ClearRecorded();

    UserSetting next;
    next.Initialize();
    EXPECT_EQ(next.appSessionCount(), 2);
    EXPECT_EQ(Preferences::GetInt("user_session_count", 0), 2);
    // No switch key is written on a later start; writing the defaults again would turn the sound,
    // switched off above, back on.
    EXPECT_EQ(WrittenKeys(), (std::vector<std::string>{"AppSessionCount", "user_session_count"}));
    EXPECT_FALSE(next.GetSoundsVal());
    EXPECT_TRUE(next.GetBGMusicVal());
}

TEST_F(UserSettingTest, PartialRestoreWithOnlyMusicStoredDoesNotRunFirstRunDefaults) {
    Preferences::SetInt("bgmusic", 0);
    // The music key alone, even with value 0, is enough for the values not to count as null.
    EXPECT_FALSE(settings.IfValuesNull());
    settings.Initialize();

    EXPECT_FALSE(settings.GetBGMusicVal());
    // With the defaults skipped, a switch that has no key reads as off, and reading it does not
    // create the key.
    EXPECT_FALSE(settings.GetSoundsVal());
    EXPECT_FALSE(settings.GetAutoPlayVal());
    EXPECT_FALSE(Preferences::HasKey("sound"));
    EXPECT_FALSE(Preferences::HasKey("autoplay"));
}

TEST_F(UserSettingTest, OnlyAStoredOneCountsAsOn) {
    // 2 and -1 tell a comparison with 1 from a test for non-zero, which would read both as on.
    const std::pair<int, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
    for (auto [stored, on] : cases) {
        SCOPED_TRACE(stored);
        Preferences::SetInt("bgmusic", stored);
        Preferences::SetInt("sound", stored);
        Preferences::SetInt("autoplay", stored);
        EXPECT_EQ(settings.GetBGMusicVal(), on);
        // The public field is checked after its getter, which brings it in line with the store.
        // The same object goes through all four stored values, so a field left from the round
        // before would show.
        EXPECT_EQ(settings.isBGMuiscOn, on);
        EXPECT_EQ(settings.GetSoundsVal(), on);
        EXPECT_EQ(settings.isSoundsOn, on);
        EXPECT_EQ(settings.GetAutoPlayVal(), on);
        EXPECT_EQ(settings.isAutoPlayOn, on);
    }
}

TEST_F(UserSettingTest, SwitchesWriteOneOrZeroAndReadBackTheNewState) {
    settings.SetBGMusicVal(false);
    settings.SetSoundsVal(true);
    settings.SetAutoPlayVal(false);
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Preferences::GetInt("bgmusic", -1), 0);
    EXPECT_EQ(Preferences::GetInt("sound", -1), 1);
    EXPECT_EQ(Preferences::GetInt("autoplay", -1), 0);
    EXPECT_FALSE(settings.isBGMuiscOn);
    EXPECT_FALSE(settings.GetBGMusicVal());

    // Switching back on shows that the getter follows the store and is not just stuck at false.
    settings.SetBGMusicVal(true);
    EXPECT_TRUE(settings.GetBGMusicVal());
}

TEST_F(UserSettingTest, PromoVersionDefaultsToOne) {
    EXPECT_FLOAT_EQ(settings.GetPromoVersion(), 1.0f);
    settings.SetPromoVersion(1.5f);
    EXPECT_FLOAT_EQ(settings.promoVersion(), 1.5f);
    EXPECT_FLOAT_EQ(Preferences::GetFloat("PromoUserVersion", 0), 1.5f);
}

TEST_F(UserSettingTest, CountersRefuseEmptyKeysAndLogWhatTheyWrite) {
    // Three refused calls leave three log lines, one at info and two at error, and no preference
    // event at all.
    settings.SetCounter("", 3);
    LocalStorage::SetCounter("", 3);
    LocalStorage::IncreaseCounter("", 1);
    EXPECT_TRUE(Trace::Find("pref").empty());
    EXPECT_EQ(LogLines("info"), (std::vector<std::string>{"error"}));
    EXPECT_EQ(LogLines("error"), (std::vector<std::string>{"error", "Local Data Save error"}));

    settings.SetCounter("DaysSinceInstalled", 4);
    EXPECT_EQ(LogLines("info").back(), "DaysSinceInstalled 4");
    // The counter has no key yet and starts from 0, so steps of 2 and 1 give 3. The log line
    // carries the new total, not the step.
    LocalStorage::IncreaseCounter("SessionCounter", 2);
    LocalStorage::IncreaseCounter("SessionCounter", 1);
    EXPECT_EQ(LocalStorage::GetSessionCount(), 3);
    EXPECT_EQ(LogLines("error").back(), "Saving Local Data : SessionCounter : 3");
}

namespace {

// One of the two days-since-install counters, run with the given session count.
struct Counter {
    const char* name;
    void (*update)(int sessionCount);
};

// Each entry puts the session count under the key its own class reads before it runs the update.
// The lambdas capture nothing, which lets them convert to the plain function pointer.
const Counter COUNTERS[] = {
    {"UserSetting",
     [](int sessionCount) {
         Preferences::SetInt("AppSessionCount", sessionCount);
         UserSetting().UpdateDaysSinceInstalled();
     }},
    {"LocalStorage",
     [](int sessionCount) {
         Preferences::SetInt("SessionCounter", sessionCount);
         LocalStorage::UpdateDaysSinceInstalled();
     }},
};

}  // namespace

TEST_F(UserSettingTest, DaysSinceInstallFollowTheStoredInstallDateTime) {
    struct Case {
        const char* name;
        std::optional<hours> stampedAgo;  // none: no install date-time stored
        int sessionCount;
        int expectedDays;
        bool restamped;
    };
    // Days are whole and cut toward zero: 51 hours are 2.125 days and give 2, and 30 hours ahead
    // are -1.25 days and give -1. A first session stamps whatever is stored. Later on, a
    // difference of 0 seconds leads to a new stamp, and a missing stamp gives the same 0 because
    // it reads as now.
    const Case cases[] = {
        {"first session stamps the install", std::nullopt, 1, 0, true},
        {"first session even over an old stamp", hours{100}, 1, 0, true},
        {"2 days 3 hours ago", hours{51}, 2, 2, false},
        {"23 hours ago", hours{23}, 2, 0, false},
        {"clock set back 30 hours", -hours{30}, 3, -1, false},
        {"install keys deleted", std::nullopt, 5, 0, true},
        {"stamped this very second", hours{0}, 2, 0, true},
    };
    for (const Counter& counter : COUNTERS) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(counter.name) + ": " + c.name);
            // Both counters use the same install keys, so each round starts from an empty store.
            Preferences::DeleteAll();
            if (c.stampedAgo) DateUtils::SaveDateTime("InstallTimeStamp_", NOW - *c.stampedAgo);
            // 99 is no expected result, so an expected 0 has to come from a real write.
            Preferences::SetInt("DaysSinceInstalled", 99);
            // Clearing comes after the stamp above is saved; otherwise that write would look like
            // a restamp made by the update.
            Trace::ClearRecorded();

            counter.update(c.sessionCount);
            EXPECT_EQ(Preferences::GetInt("DaysSinceInstalled", 0), c.expectedDays);
            EXPECT_EQ(UserSetting().GetDaysSinceInstalled(), c.expectedDays);
            // A write of the year key stands for the whole stamp; the full date-time is compared
            // below when a new stamp is due.
            EXPECT_EQ(!Writes("InstallTimeStamp_year").empty(), c.restamped);
            if (c.restamped) {
                EXPECT_EQ(DateUtils::GetDateTime("InstallTimeStamp_"), NOW);
            }
        }
    }
}

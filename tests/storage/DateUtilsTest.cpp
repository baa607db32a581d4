/*
 * Checks how a UTC date and time is stored as six integer preferences under a prefix, read back,
 * and turned into a number of seconds before now. Stored values that form no valid date fall back
 * to the current time, which makes the difference 0. The tests control the clock, so now is the
 * fixture's NOW unless a test moves it.
 */
#include "storage/DateUtils.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/store/Preferences.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::engine;
using namespace std::chrono;

namespace {

class DateUtilsTest : public kesto::testing::AppFixture {
protected:
    // Writes the components directly instead of through SaveDateTime, so a test can store dates
    // that no calendar has. The values go from year down to second, and the array reference makes
    // the compiler insist on exactly six.
    static void Store(const std::string& prefix, const int (&value)[6]) {
        const char* names[] = {"year", "month", "day", "hour", "minute", "second"};
        for (int i = 0; i < 6; ++i) Preferences::SetInt(prefix + names[i], value[i]);
    }
};

}  // namespace

TEST_F(DateUtilsTest, SavesSixUtcComponentsUnderThePrefixAndReadsThemBack) {
    // The 750 ms tell dropping from rounding: the stored second must be 58, where rounding would
    // carry it into the next year.
    const auto time = sys_days{year{2023} / 12 / 31} + hours{23} + minutes{59} + seconds{58} + milliseconds{750};
    DateUtils::SaveDateTime("InstallTimeStamp_", time);

    EXPECT_EQ(Preferences::GetInt("InstallTimeStamp_year", 0), 2023);
    EXPECT_EQ(Preferences::GetInt("InstallTimeStamp_month", 0), 12);
    EXPECT_EQ(Preferences::GetInt("InstallTimeStamp_day", 0), 31);
    EXPECT_EQ(Preferences::GetInt("InstallTimeStamp_hour", 0), 23);
    EXPECT_EQ(Preferences::GetInt("InstallTimeStamp_minute", 0), 59);
    EXPECT_EQ(Preferences::GetInt("InstallTimeStamp_second", 0), 58);

    // Fractions of a second are dropped.
    EXPECT_EQ(DateUtils::GetDateTime("InstallTimeStamp_"), floor<seconds>(time));
    EXPECT_EQ(LogLines("info").back(), "2023:12:31:23:59:58");
}

TEST_F(DateUtilsTest, InvalidOrMissingStoredDateTimeCountsAsNow) {
    struct Case {
        const char* name;
        int value[6];
        bool store;
    };
    const Case cases[] = {
        {"nothing stored", {0, 0, 0, 0, 0, 0}, false},     {"month 13", {2024, 13, 1, 0, 0, 0}, true},
        {"30 February", {2024, 2, 30, 0, 0, 0}, true},     {"hour 24", {2024, 5, 1, 24, 0, 0}, true},
        {"negative second", {2024, 5, 1, 0, 0, -1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences::DeleteAll();
        if (c.store) Store("X_", c.value);
        EXPECT_EQ(DateUtils::GetDateTime("X_"), NOW);
        EXPECT_EQ(DateUtils::DifferenceInTimeFromNow_SEC("X_"), 0);
        const std::string last = LogLines("info").back();
        EXPECT_TRUE(last.ends_with(" mess")) << last;
    }
    // The components are logged as they were stored, before the check.
    const auto lines = LogLines("info");
    // Missing components are logged as 0, and month 0 is no valid date, so an empty store takes
    // the same fallback as 30 February.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "0:0:0:0:0:0"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "2024:2:30:0:0:0"), lines.end());
}

TEST_F(DateUtilsTest, DifferenceIsWholeSecondsTruncatedTowardZero) {
    struct Case {
        const char* name;
        system_clock::duration sinceStamp;
        std::int32_t expected;
    };
    // 51 hours are 51 * 3600 = 183600 s, and 30 hours back are -108000 s. The -1.5 s case
    // separates truncation, which gives -1, from flooring, which would give -2.
    const Case cases[] = {
        {"2 days 3 hours ago", hours{51}, 183600},
        {"half a second ago", milliseconds{500}, 0},
        {"clock set back 30 hours", -hours{30}, -108000},
        {"1.5 s ahead", -milliseconds{1500}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DateUtils::SaveDateTime("InstallTimeStamp_", NOW);
        // Moving the clock instead of the stamp sets the difference: a negative offset puts now
        // before the stamp.
        DateUtils::SetNowForTest(NOW + c.sinceStamp);
        EXPECT_EQ(DateUtils::DifferenceInTimeFromNow_SEC("InstallTimeStamp_"), c.expected);
    }
}

// A signed 32-bit count of seconds spans about 68 years either way. Year 1 lies far more than that
// in the past and gives the maximum; the end of 9999 lies ahead and gives the minimum. Both dates
// are also beyond the roughly 292 years around 1970 that a 64-bit nanosecond count can hold, so
// converting them to such a type before clamping would overflow.
TEST_F(DateUtilsTest, DifferenceTooLargeForThirtyTwoBitsIsClampedNotWrapped) {
    Store("Old_", {1, 1, 1, 0, 0, 0});
    EXPECT_EQ(DateUtils::DifferenceInTimeFromNow_SEC("Old_"), std::numeric_limits<std::int32_t>::max());
    Store("Far_", {9999, 12, 31, 23, 59, 59});
    EXPECT_EQ(DateUtils::DifferenceInTimeFromNow_SEC("Far_"), std::numeric_limits<std::int32_t>::min());
}

/*
 * Checks the app's stored counters from two sides: counting up by one across a restart over the
 * same data folder, and adding at the ends of the 32-bit range, where the result must stop instead
 * of wrapping. The arithmetic is tested alone with a table, then again through the callers that
 * save their result as preferences.
 */
#include "storage/LocalStorage.h"

#include <array>
#include <limits>

#include "engagement/AnalyticsScript.h"
#include "engine/store/Preferences.h"
#include "storage/SaturatingCounter.h"
#include "storage/UserSetting.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::engine;

namespace {

class LocalStorageTest : public kesto::testing::AppFixture {};

}  // namespace

TEST_F(LocalStorageTest, SessionCounterGrowsByOneAndSurvivesReopeningTheStore) {
    LocalStorage::UpdateSessionCount();
    EXPECT_EQ(LocalStorage::GetSessionCount(), 1);
    EXPECT_EQ(LogLines("error"), (std::vector<std::string>{"Saving Local Data : SessionCounter : 1"}));

    Restart();
    LocalStorage::UpdateSessionCount();
    EXPECT_EQ(LocalStorage::GetSessionCount(), 2);
    // Only the 2 is expected: the 1 was written before Restart(), which ends that trace recording
    // and starts another.
    EXPECT_EQ(Writes("SessionCounter"), (std::vector<Trace::Json>{2}));
}

TEST(SaturatingCounter, StopsAtTheEndsOfTheRange) {
    constexpr auto MAX = std::numeric_limits<std::int32_t>::max();
    constexpr auto MIN = std::numeric_limits<std::int32_t>::min();
    // Each row is value, step, expected sum. MIN + 1 with step -5 would pass the end by four and
    // stops at MIN; MAX with MIN has opposite signs, cannot overflow and gives plain -1.
    const std::array<std::array<std::int32_t, 3>, 7> cases = {{
        {0, 1, 1},
        {MAX - 1, 1, MAX},
        {MAX, 1, MAX},
        {MAX, MAX, MAX},
        {MIN, -1, MIN},
        {MIN + 1, -5, MIN},
        {MAX, MIN, -1},
    }};
    for (const auto& [value, step, sum] : cases)
        EXPECT_EQ(SaturatingCounter::Add(value, step), sum) << value << " + " << step;
}

// Every counter the app keeps: at the top of the range it stays there, every start and tap.
TEST_F(LocalStorageTest, CountersAtTheTopOfTheRangeStayThere) {
    constexpr auto MAX = std::numeric_limits<std::int32_t>::max();
    for (const char* key : {"SessionCounter", "AppSessionCount", "user_session_count"}) Preferences::SetInt(key, MAX);
    LocalStorage::UpdateSessionCount();
    LocalStorage::IncreaseCounter("SessionCounter", 5);
    UserSetting settings;
    settings.IncrementSession();
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("user_session_count"), MAX);
    EXPECT_EQ(Preferences::GetInt("SessionCounter", 0), MAX);
    EXPECT_EQ(Preferences::GetInt("AppSessionCount", 0), MAX);
    EXPECT_EQ(Preferences::GetInt("user_session_count", 0), MAX);
}

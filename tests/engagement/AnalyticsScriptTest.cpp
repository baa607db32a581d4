#include "engagement/AnalyticsScript.h"

#include "engine/Preferences.h"
#include "tests/support/AppFixture.h"

using namespace kesto;
using namespace kesto::engine;

namespace {

class AnalyticsScriptTest : public kesto::testing::AppFixture {};

}  // namespace

TEST_F(AnalyticsScriptTest, CountForEventStartsAtOneAndIsStoredUnderTheName) {
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("x"), 1);
    EXPECT_EQ(Preferences::GetInt("x", 0), 1);
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("x"), 2);
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("y"), 1);

    Preferences::SetInt("video_count", 41);
    EXPECT_EQ(AnalyticsScript::GetCountForEvent("video_count"), 42);
}

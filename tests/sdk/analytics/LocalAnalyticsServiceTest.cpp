#include "sdk/analytics/LocalAnalyticsService.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "tests/support/JsonLines.h"
#include "tests/support/TempFolder.h"

using kesto::engine::Log;
using kesto::engine::Trace;
using kesto::sdk::LocalAnalyticsService;
namespace fs = std::filesystem;

namespace {

class LocalAnalyticsServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder.Path().empty());
        Log::SetEcho(false);
        Trace::StartRecording();
    }
    void TearDown() override { Trace::StopRecording(); }

    std::vector<nlohmann::json> Lines() const { return kesto::testing::ReadJsonLines(folder / "analytics.jsonl"); }

    kesto::testing::TempFolder folder;
};

}  // namespace

TEST_F(LocalAnalyticsServiceTest, EveryCallIsOneLineInTheFileAndOneTraceEvent) {
    LocalAnalyticsService service(folder.Path());
    service.SetAnalyticsCollectionEnabled(true);
    service.LogEvent("video_start", "Playing", "Twinkle Twinkle");
    service.SetUserProperty("user_session_count", "3");
    // Names are passed on unchanged, the empty one too.
    service.LogEvent("settings_clicked", "", "");

    const auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]["call"], "collection");
    EXPECT_EQ(lines[1],
              (nlohmann::json{
                  {"call", "event"}, {"name", "video_start"}, {"param", "Playing"}, {"value", "Twinkle Twinkle"}}));
    EXPECT_EQ(lines[2], (nlohmann::json{{"call", "user_property"}, {"name", "user_session_count"}, {"value", "3"}}));
    EXPECT_EQ(lines[3]["param"], "");

    const auto events = Trace::Find("analytics");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0]["name"], "video_start");
    EXPECT_EQ(events[0]["param"], "Playing");
    EXPECT_EQ(events[0]["value"], "Twinkle Twinkle");
    EXPECT_EQ(Trace::Find("user_property", {{"name", "user_session_count"}, {"value", "3"}}).size(), 1u);
}

TEST_F(LocalAnalyticsServiceTest, CollectionOffDropsEventsAndProperties) {
    LocalAnalyticsService service(folder.Path());
    service.SetAnalyticsCollectionEnabled(false);
    service.LogEvent("rate_us", "1", "");
    service.SetUserProperty("video_count", "2");
    EXPECT_EQ(Lines().size(), 1u);
    EXPECT_TRUE(Trace::Find("analytics").empty());
    EXPECT_TRUE(Trace::Find("user_property").empty());
}

TEST_F(LocalAnalyticsServiceTest, CallsFromManyThreadsGiveWholeLines) {
    LocalAnalyticsService service(folder.Path());
    std::vector<std::thread> threads;
    threads.reserve(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&service, t] {
            for (int i = 0; i < 50; ++i) service.LogEvent("read_ad", "Showing", std::to_string(t * 100 + i));
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(Lines().size(), 400u);  // each line parses as one JSON object
    EXPECT_EQ(Trace::Find("analytics").size(), 400u);
}

TEST_F(LocalAnalyticsServiceTest, NoFolderOrAnUnwritableOneNeverReachesTheCaller) {
    LocalAnalyticsService withoutFolder{fs::path()};
    EXPECT_TRUE(withoutFolder.File().empty());
    withoutFolder.LogEvent("video_end", "Ended", "x");
    EXPECT_EQ(Trace::Find("analytics").size(), 1u);

    LocalAnalyticsService broken(folder / "missing" / "deeper");
    broken.LogEvent("video_end", "Ended", "x");
    EXPECT_FALSE(fs::exists(folder / "missing"));
    EXPECT_EQ(Trace::Find("log", {{"level", "error"}}).size(), 1u);
}

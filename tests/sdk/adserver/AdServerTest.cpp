#include "sdk/adserver/AdServer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "sdk/adserver/AdsFile.h"
#include "tests/support/AdStandIns.h"

namespace kesto::testing {
namespace {

using sdk::adserver::AdBehaviour;
using sdk::adserver::AdKind;
using sdk::adserver::AdServer;
using sdk::adserver::AdsFile;

class AdServerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::StaticResets::ResetAll();
    }
    void TearDown() override {
        engine::StaticResets::ResetAll();
        EngineFixture::TearDown();
    }

    // Requests one ad and records its answer ("loaded" or the failure message) and its frame.
    void Request(const std::string& network, AdKind kind = AdKind::Interstitial) {
        AdServer::Request(network, kind, "unit-1", nlohmann::json::object(), [this](bool loaded, const std::string& m) {
            answers.push_back(loaded ? "loaded" : m);
            answerFrames.push_back(engine::Time::FrameCount());
        });
    }

    // The outcome of `count` requests to a network under `file`, in order.
    static std::string Fills(const AdsFile& file, const std::string& network, int count) {
        AdServer::Configure(file);
        std::string fills;
        for (int i = 0; i < count; ++i) {
            AdServer::Request(network, AdKind::Banner, "", nlohmann::json::object(),
                              [&fills](bool loaded, const std::string&) { fills += loaded ? '1' : '0'; });
        }
        Frames(2 * 60);
        return fills;
    }

    std::vector<std::string> answers;
    std::vector<std::int64_t> answerFrames;
};

TEST_F(AdServerTest, AnswerComesAfterTheLatencyAndNeverInsideTheRequest) {
    AdsFile file;
    file.Set("admob", AdKind::Interstitial, {1, 0.5, "No fill"});
    file.Set("kidoz", AdKind::Interstitial, {1, 0, "No fill"});
    AdServer::Configure(file);
    const auto start = engine::Time::FrameCount();
    Request("kidoz");
    Request("admob");
    EXPECT_TRUE(answers.empty());
    Frames(1);
    ASSERT_EQ(answers.size(), 1u);  // latency 0: the next frame
    EXPECT_EQ(answerFrames[0], start + 1);
    Frames(28);
    EXPECT_EQ(answers.size(), 1u);
    Frames(2);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answerFrames[1], start + 30);
    EXPECT_EQ(AdOps(), (std::vector<std::string>{"kidoz interstitial request", "admob interstitial request",
                                                 "kidoz interstitial loaded", "admob interstitial loaded"}));
}

TEST_F(AdServerTest, FillsRepeatForASeedAndEachNetworkDrawsOnItsOwn) {
    AdsFile half;
    half.seed = 7;
    half.Set("adex", AdKind::Banner, {0.5, 1, "No fill"});
    half.Set("admob", AdKind::Banner, {0.5, 1, "No fill"});
    const std::string first = Fills(half, "adex", 40);
    EXPECT_NE(first.find('0'), std::string::npos);
    EXPECT_NE(first.find('1'), std::string::npos);
    // Requests to another network in between change nothing for adex.
    AdServer::Configure(half);
    Fills(half, "admob", 13);
    EXPECT_EQ(Fills(half, "adex", 40), first);
    half.seed = 8;
    EXPECT_NE(Fills(half, "adex", 40), first);

    AdsFile never;
    never.Set("adex", AdKind::Banner, {0, 1, "No fill"});
    EXPECT_EQ(Fills(never, "adex", 10), std::string(10, '0'));
    EXPECT_EQ(Fills(AdsFile{}, "adex", 10), std::string(10, '1'));
}

TEST_F(AdServerTest, ScenarioAnswersForcedFillsAndCancelledRequests) {
    AdsFile file;
    file.Set("superawesome", AdKind::Interstitial, {1, 30, "No ad"});
    AdServer::Configure(file);
    Request("superawesome");
    Request("superawesome");
    EXPECT_TRUE(AdServer::AnswerNow("superawesome", AdKind::Interstitial, false));
    EXPECT_FALSE(AdServer::AnswerNow("superawesome", AdKind::Banner, true));
    Frames(1);
    EXPECT_EQ(answers, (std::vector<std::string>{"No ad"}));

    AdServer::SetFill("superawesome", false);
    Request("superawesome");
    const auto cancelled = AdServer::Request("superawesome", AdKind::Interstitial, "", nlohmann::json::object(),
                                             [this](bool, const std::string&) { answers.push_back("cancelled"); });
    AdServer::Cancel(cancelled);
    Seconds(31);
    EXPECT_EQ(answers, (std::vector<std::string>{"No ad", "loaded", "No ad"}));
    ASSERT_FALSE(engine::Trace::Find("ads", {{"op", "failed"}}).empty());
    EXPECT_EQ(engine::Trace::Find("ads", {{"op", "failed"}})[0]["message"], "No ad");
}

TEST_F(AdServerTest, WorkDeliveredDuringDeliveryWaitsForTheNextFrame) {
    int runs = 0;
    AdServer::Deliver([&] {
        ++runs;
        AdServer::Deliver([&] { ++runs; });
    });
    Frames(1);
    EXPECT_EQ(runs, 1);
    Frames(1);
    EXPECT_EQ(runs, 2);
}

struct AdsFileCase {
    const char* name;
    const char* text;
    const char* network;
    AdKind kind;
    AdBehaviour expected;
};

class AdsFileTest : public ::testing::TestWithParam<AdsFileCase> {};

TEST_P(AdsFileTest, Behaviour) {
    engine::Log::SetEcho(false);
    const auto& c = GetParam();
    const AdBehaviour got = AdsFile::Parse(c.text, "ads.json").Behaviour(c.network, c.kind);
    EXPECT_DOUBLE_EQ(got.fill, c.expected.fill);
    EXPECT_DOUBLE_EQ(got.latency, c.expected.latency);
    EXPECT_EQ(got.failure, c.expected.failure);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AdsFileTest,
    ::testing::Values(AdsFileCase{"Absent", "{}", "admob", AdKind::Banner, {1, 1, "No fill"}},
                      AdsFileCase{"NetworkLevel",
                                  R"({"networks":{"kidoz":{"fill":0.25,"latency":3}}})",
                                  "kidoz",
                                  AdKind::Interstitial,
                                  {0.25, 3, "No fill"}},
                      AdsFileCase{"KindOverrides",
                                  R"({"networks":{"admob":{"fill":0,"banner":{"fill":1,"failure":"x"}}}})",
                                  "admob",
                                  AdKind::Banner,
                                  {1, 1, "x"}},
                      AdsFileCase{"OtherKindKeepsNetworkLevel",
                                  R"({"networks":{"admob":{"fill":0,"banner":{"fill":1}}}})",
                                  "admob",
                                  AdKind::Interstitial,
                                  {0, 1, "No fill"}},
                      AdsFileCase{"FillOutOfRange",
                                  R"({"networks":{"adex":{"fill":1.5,"latency":2}}})",
                                  "adex",
                                  AdKind::Banner,
                                  {1, 2, "No fill"}},
                      AdsFileCase{"NegativeLatencyAndNumberMessage",
                                  R"({"networks":{"adex":{"latency":-1,"failure":3}}})",
                                  "adex",
                                  AdKind::Banner,
                                  {1, 1, "No fill"}},
                      AdsFileCase{"NotAnObject", "[1,2]", "adex", AdKind::Banner, {1, 1, "No fill"}},
                      AdsFileCase{"Malformed", "{\"networks\":", "adex", AdKind::Banner, {1, 1, "No fill"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A misspelt network is named in the log and changes nothing; the rest of the file applies.
TEST(AdsFileNetworks, AnUnknownNetworkNameIsLoggedAndIgnored) {
    engine::Log::SetEcho(false);
    engine::Trace::StartRecording();
    engine::Trace::ClearRecorded();
    const AdsFile file = AdsFile::Parse(R"({"networks":{"kidzo":{"fill":0},"kidoz":{"latency":2}}})", "ads.json");
    EXPECT_DOUBLE_EQ(file.Behaviour("kidoz", AdKind::Interstitial).latency, 2);
    EXPECT_DOUBLE_EQ(file.Behaviour("kidzo", AdKind::Interstitial).fill, 1);
    std::vector<std::string> errors;
    for (const auto& line : engine::Trace::Find("log", {{"level", "error"}})) errors.push_back(line["text"]);
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "[ads] ads.json: networks.kidzo is no ad network (admob, adex, readadex, superawesome or "
                          "kidoz); it is ignored"}));
    engine::Trace::StopRecording();
}

}  // namespace
}  // namespace kesto::testing

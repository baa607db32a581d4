/*
 * Runs whole ad requests through AdServer with VAST tags configured for chosen networks and kinds,
 * served from a loopback sample server. A test installs its tag map first, requests an ad, and
 * runs frames until the callback answers. It then claims the loaded creative with TakeVastAd,
 * which must be given the same network, kind and unit as the request. Configuration and loaded ads
 * are reached through static calls, so static state is reset on both sides of a test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.h"
#include "sdk/adserver/AdServer.h"
#include "sdk/vast/VastClient.h"
#include "tests/sdk/vast/VastSampleServer.h"
#include "tests/support/AdStandIns.h"

namespace kesto::testing {
namespace {

using sdk::adserver::AdKind;
using sdk::adserver::AdServer;
using sdk::vast::VastClient;

// The ad server asks the operator's tag for a network and kind that has one, and its local
// behaviour for every other.
class VastStandInTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine::StaticResets::ResetAll();
    }
    // The forced reachability is static as well, so it is lifted here; otherwise the offline test
    // would leave later tests without a network.
    void TearDown() override {
        engine::Application::ForceReachability(std::nullopt);
        engine::StaticResets::ResetAll();
        EngineFixture::TearDown();
    }

    // The outer key is the network, the inner key the ad kind in lower case, and the value the
    // tag's URL.
    void UseTags(std::map<std::string, std::map<std::string, std::string>> tags) {
        sdk::vast::VastConfig config;
        config.tags = std::move(tags);
        VastClient::Configure(config);
    }

    // Requests one ad and waits for its answer: "loaded" or the failure message.
    std::string Answer(const std::string& network, AdKind kind, const std::string& unit) {
        // An empty string means "not answered yet", so the wait ends only on a non-empty message.
        // The callback writes to this local by reference, which is why the frames are run before
        // returning.
        std::string answer;
        AdServer::Request(network, kind, unit, nlohmann::json::object(),
                          [&](bool loaded, const std::string& message) { answer = loaded ? "loaded" : message; });
        EXPECT_TRUE(FramesUntil([&] { return !answer.empty(); }));
        return answer;
    }

    // Built with the fixture, before SetUp, so the server is already running when a test body asks
    // for a URL.
    VastSampleServer samples;
};

TEST_F(VastStandInTest, ANetworkWithATagShowsWhatTheTagServes) {
    UseTags({{"admob", {{"interstitial", samples.Sample("vast4/Inline_Linear_Tag-test.xml")}}}});
    EXPECT_EQ(Answer("admob", AdKind::Interstitial, "unit-1"), "loaded");
    EXPECT_EQ(engine::Trace::Find("vast", {{"op", "response"}, {"network", "admob"}, {"kind", "interstitial"}}).size(),
              1u);
    // Asking with another unit yields nothing and leaves the ad in place for unit-1.
    EXPECT_FALSE(AdServer::TakeVastAd("admob", AdKind::Interstitial, "unit-2"));
    const auto creative = AdServer::TakeVastAd("admob", AdKind::Interstitial, "unit-1");
    ASSERT_TRUE(creative);
    EXPECT_EQ(creative->adId, "20001");
    // A full-screen ad is shown once.
    EXPECT_FALSE(AdServer::TakeVastAd("admob", AdKind::Interstitial, "unit-1"));

    // The other kinds and networks keep the local ad server.
    EXPECT_EQ(Answer("admob", AdKind::Banner, "unit-1"), "loaded");
    EXPECT_EQ(Answer("kidoz", AdKind::Interstitial, ""), "loaded");
    // Three ads were answered but only one tag was requested: neither the admob banner nor the
    // kidoz interstitial has an entry in the map.
    EXPECT_EQ(engine::Trace::Find("vast", {{"op", "request"}}).size(), 1u);
    EXPECT_FALSE(AdServer::TakeVastAd("admob", AdKind::Banner, "unit-1"));
}

TEST_F(VastStandInTest, AFailedTagIsANoFillNamingItsCode) {
    UseTags({{"kidoz", {{"interstitial", samples.Tag("/empty", "<VAST version=\"4.0\"/>")}}},
             {"superawesome", {{"interstitial", samples.Sample("vast4/Inline_Non-Linear_Tag-test.xml")}}}});
    EXPECT_EQ(Answer("kidoz", AdKind::Interstitial, ""), "No fill (VAST error 303)");
    EXPECT_EQ(Answer("superawesome", AdKind::Interstitial, "10002"), "No fill (VAST error 201)");
    EXPECT_FALSE(AdServer::TakeVastAd("kidoz", AdKind::Interstitial, ""));
}

TEST_F(VastStandInTest, OfflineTheTagIsNotAsked) {
    UseTags({{"admob", {{"interstitial", samples.Sample("vast4/Inline_Linear_Tag-test.xml")}}}});
    engine::Application::ForceReachability(engine::NetworkReachability::NotReachable);
    EXPECT_EQ(Answer("admob", AdKind::Interstitial, "unit-1"), "Network Error");
    // Sample() serves its files under /tags/, so no hit there shows that the request failed before
    // reaching the tag.
    EXPECT_TRUE(samples.Hits("/tags/").empty());
}

TEST_F(VastStandInTest, ACancelledRequestNeverAnswers) {
    UseTags({{"admob", {{"interstitial", samples.Sample("vast4/Inline_Linear_Tag-test.xml")}}}});
    bool answered = false;
    const auto id = AdServer::Request("admob", AdKind::Interstitial, "unit-1", nlohmann::json::object(),
                                      [&](bool, const std::string&) { answered = true; });
    AdServer::Cancel(id);
    // Leaves time for a tag response to arrive, so a callback that survived the cancel would show
    // up.
    Seconds(3);
    EXPECT_FALSE(answered);
    EXPECT_FALSE(AdServer::TakeVastAd("admob", AdKind::Interstitial, "unit-1"));
}

}  // namespace
}  // namespace kesto::testing

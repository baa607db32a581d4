/*
 * Drives the ad service through simulated time and checks it from three sides: the callbacks noted
 * in `done`, the SHOW and HIDE events, and the show operations traced for the networks. Each test
 * picks the fill first and then calls Start, which sends the first requests and waits for their
 * answers. Ads are closed through the simulated screen or a tap on the house ad's Close. The
 * callback after a close is delayed, so time has to advance before `done` is checked.
 */
#include "ads/InterestialService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/time/Time.h"
#include "services/netStatus/NetStatusService.h"
#include "tests/ads/AdsFixture.h"

namespace kesto::testing {
namespace {

using ads::InterestialService;
using sdk::adserver::AdKind;
using sdk::adserver::AdScreen;

class InterestialServiceTest : public AdsFixture {
protected:
    // Starts the service with these lists and lets every first request answer.
    void Start(const std::string& interstitials, const std::string& rewards = "") {
        Networks("", interstitials, rewards);
        InterestialService::Init();
        Seconds(1.1);
    }

    // The note carries the frame in which it ran, so a test can check when a callback came as well
    // as whether it came.
    InterestialService::Callback Note(const std::string& what) {
        return [this, what] { done.push_back(what + " at " + std::to_string(engine::Time::FrameCount())); };
    }

    std::vector<std::string> done;
};

TEST_F(InterestialServiceTest, NothingReadyRunsTheCallbackBeforeReturningWithoutEvents) {
    AllNetworks(0);
    Start("admob|kidoz");
    InterestialService::ShowAdIfApplicable(Note("play"));
    // No frame has run since the call, so the callback must have run inside it.
    EXPECT_EQ(done.size(), 1u);
    InterestialService::ShowAdIfApplicable(nullptr);
    EXPECT_TRUE(InterstitialEvents().empty());
}

TEST_F(InterestialServiceTest, ShownOnlineShowThenCloseThenCallbackHalfASecondLaterThenHide) {
    sdk::adserver::AdsFile file;
    file.Set("admob", AdKind::Interstitial, {0, 1, "No fill"});
    sdk::adserver::AdServer::Configure(file);
    Start("admob|kidoz|local");
    InterestialService::ShowAdIfApplicable(Note("play"));
    EXPECT_EQ(InterstitialEvents(), (std::vector<std::string>{"SHOW"}));
    // The first ready one in list order: admob never filled, so kidoz.
    EXPECT_EQ(AdOps({{"op", "show"}}), (std::vector<std::string>{"kidoz interstitial show"}));
    Seconds(5);
    EXPECT_TRUE(done.empty());
    ASSERT_TRUE(AdScreen::CloseFullScreen("kidoz", AdKind::Interstitial));
    // Taken before any further frame runs. If the tap falls in frame 400, the callback and HIDE
    // are both due in frame 431.
    const auto closed = engine::Time::FrameCount();
    Seconds(1);
    ASSERT_EQ(done.size(), 1u);
    // The close arrives a frame after the tap; the callback 0.5 s (30 frames) after that.
    EXPECT_EQ(done[0], "play at " + std::to_string(closed + 1 + 30));
    EXPECT_EQ(InterstitialEvents(), (std::vector<std::string>{"SHOW", "HIDE"}));
    const auto hide = engine::Trace::Find("interstitial", {{"type", "HIDE"}})[0];
    EXPECT_EQ(hide["frame"], closed + 1 + 30);
}

TEST_F(InterestialServiceTest, OfflineShowsTheHouseAdEvenWithANetworkAdLoaded) {
    Start("admob|local");
    Online(false);
    InterestialService::ShowAdIfApplicable(Note("play"));
    EXPECT_EQ(AdOps({{"op", "show"}}), (std::vector<std::string>{"local interstitial show"}));
    EXPECT_TRUE(engine::World::FindByPath("InternalAdManager/Panel"));
    // The house ad sends no SHOW, yet its close below still sends HIDE.
    EXPECT_TRUE(InterstitialEvents().empty());
    ASSERT_TRUE(TapPath("InternalAdManager/Panel/Close"));
    Seconds(0.6);
    EXPECT_EQ(done.size(), 1u);
    EXPECT_EQ(InterstitialEvents(), (std::vector<std::string>{"HIDE"}));
}

TEST_F(InterestialServiceTest, OfflineWithoutHouseAdShowsNothingAndALaterCloseDoesNotRunTheCallbackAgain) {
    Start("admob|kidoz");
    Online(false);
    InterestialService::ShowAdIfApplicable(Note("offline play"));
    EXPECT_EQ(done.size(), 1u);
    EXPECT_TRUE(AdOps({{"op", "show"}}).empty());
    Online(true);
    // The null callback shows whether the offline one was kept after it ran: if it was, this close
    // would bring `done` to 2.
    InterestialService::ShowAdIfApplicable(nullptr);  // shown, no callback of its own
    ASSERT_TRUE(AdScreen::CloseFullScreen("admob", AdKind::Interstitial));
    Seconds(1);
    EXPECT_EQ(done.size(), 1u);
    EXPECT_EQ(InterstitialEvents(), (std::vector<std::string>{"SHOW", "HIDE"}));
}

TEST_F(InterestialServiceTest, TwoCallsBeforeTheCloseRunOnlyTheLaterCallback) {
    Start("local");
    InterestialService::ShowAdIfApplicable(Note("first"));
    // The second call replaces the waiting callback instead of queueing behind it, so one close
    // gives one note.
    InterestialService::ShowAdIfApplicable(Note("second"));
    ASSERT_TRUE(TapPath("InternalAdManager/Panel/Close"));
    Seconds(1);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_TRUE(done[0].starts_with("second"));
}

TEST_F(InterestialServiceTest, RewardReadinessFollowsTheNetworkStatus) {
    Start("", "superawesome");
    EXPECT_TRUE(InterestialService::IsRewardAdReady());
    Online(false);
    // Readiness changes only with the periodic check, so it is read after that interval has
    // passed.
    Seconds(2.1);  // the next 2-second check
    EXPECT_FALSE(InterestialService::IsRewardAdReady());
}

}  // namespace
}  // namespace kesto::testing

/*
 * Runs the network adapters against the simulated ad server and checks their requests, retries,
 * banners and placements through the trace. An interstitial adapter sends its first request when
 * it is made, so switches, fill and online state have to be set before that. Answers arrive as
 * simulated time advances, and closes are injected through AdScreen. Request counts are the main
 * evidence: they show when an adapter asks again, when it waits and when it gives up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ads/adapters/KidozAds/InterestialAd.h"
#include "ads/adapters/SuperawesomeAds/BannerAd.h"
#include "ads/adapters/SuperawesomeAds/InterstitialAd.h"
#include "ads/adapters/SuperawesomeAds/Manager.h"
#include "ads/adapters/SuperawesomeAds/RewardAd.h"
#include "ads/adapters/adex/BannerAd.h"
#include "ads/adapters/adex/InterestialAd.h"
#include "ads/adapters/admob/InterestialAd.h"
#include "ads/adapters/readadex/BannerAd.h"
#include "ads/adapters/readadex/InterestialAd.h"
#include "config/AppGlobalConst.h"
#include "engine/core/BackgroundWorker.h"
#include "engine/core/Engine.h"
#include "sdk/googleads/MobileAds.h"
#include "tests/ads/AdsFixture.h"

namespace kesto::testing {
namespace {

using ads::BannerPos;
using sdk::adserver::AdKind;
using sdk::adserver::AdScreen;
using sdk::googleads::MobileAds;

// Counts the requests traced so far for one network and ad kind; the total grows through a test
// unless the trace is cleared.
std::size_t Requests(const char* network, const char* kind) {
    return engine::Trace::Find("ads", {{"network", network}, {"kind", kind}, {"op", "request"}}).size();
}

// One Google-based network: its name in the trace, a factory for its adapter, and whether its
// requests carry the child-directed tag and the content rating extra. One test body can then cover
// all the networks listed below.
struct GoogleCase {
    const char* network;
    std::function<std::unique_ptr<ads::google::GoogleInterestialAd>(ads::AdCompletion)> make;
    bool tagged;
};

class GoogleInterstitialsTest : public AdsFixture, public ::testing::WithParamInterface<GoogleCase> {};

TEST_P(GoogleInterstitialsTest, CloseCompletesFirstThenLoadsAgainAndAFailureEndsLoadingForTheRun) {
    const auto& c = GetParam();
    std::vector<std::string> order;
    // The callback writes down the request count at the moment it runs. A reload sent before the
    // callback would make the note say 2 instead of 1.
    auto ad = c.make(
        [&] { order.push_back("complete, requests so far " + std::to_string(Requests(c.network, "interstitial"))); });
    ad->RequestAd();  // loading already: no second request
    EXPECT_EQ(Requests(c.network, "interstitial"), 1u);
    EXPECT_EQ(MobileAds::SentRequests().back().request.tagForChildDirectedTreatment.has_value(), c.tagged);
    EXPECT_EQ(MobileAds::SentRequests().back().request.extras.count("max_ad_content_rating"), c.tagged ? 1u : 0u);
    Seconds(1.1);
    ASSERT_TRUE(ad->IsAdReady());
    ad->RequestAd();  // loaded: nothing
    ad->ShowAd();
    // Switched off only after the first ad has loaded, so that ad can still be shown and just the
    // reload fails.
    sdk::adserver::AdServer::SetFill(c.network, false);  // the reload will fail
    ASSERT_TRUE(AdScreen::CloseFullScreen(c.network, AdKind::Interstitial));
    Frames(1);
    EXPECT_EQ(order, (std::vector<std::string>{"complete, requests so far 1"}));
    // One request from construction and one from the reload after the close. The count is still 2
    // after another 30 seconds, which shows that a failed load is not retried.
    EXPECT_EQ(Requests(c.network, "interstitial"), 2u);
    Seconds(1.1);
    EXPECT_FALSE(ad->IsAdReady());
    Seconds(30);
    EXPECT_FALSE(ad->IsAdReady());
    EXPECT_EQ(Requests(c.network, "interstitial"), 2u);
}

// Each case is named after its network, so a failure report says which adapter broke.
INSTANTIATE_TEST_SUITE_P(
    Networks, GoogleInterstitialsTest,
    ::testing::Values(
        GoogleCase{"admob",
                   [](ads::AdCompletion done) { return std::make_unique<ads::admob::InterestialAd>(std::move(done)); },
                   true},
        GoogleCase{"adex",
                   [](ads::AdCompletion done) { return std::make_unique<ads::adex::InterestialAd>(std::move(done)); },
                   true},
        GoogleCase{
            "readadex",
            [](ads::AdCompletion done) { return std::make_unique<ads::readadex::InterestialAd>(std::move(done)); },
            false}),
    [](const auto& info) { return std::string(info.param.network); });

TEST_F(AdsFixture, SwitchedOffNetworksNeverRequestButKidozStillInitialises) {
    // The switches are cleared before the adapters are made, because construction is where first
    // requests go out.
    AppGlobalConst::adexEnabled = false;
    AppGlobalConst::readAdexEnabled = false;
    AppGlobalConst::superAwesomeEnabled = false;
    AppGlobalConst::kidozEnabled = false;
    ads::adex::InterestialAd adexInterstitial(nullptr);
    ads::readadex::InterestialAd readInterstitial(nullptr);
    ads::adex::BannerAd adexBanner(nullptr);
    ads::readadex::BannerAd readBanner(nullptr);
    ads::SuperawesomeAds::BannerAd saBanner(nullptr);
    ads::SuperawesomeAds::InterstitialAd saInterstitial(nullptr);
    ads::SuperawesomeAds::RewardAd saReward(nullptr, nullptr);
    ads::KidozAds::InterestialAd kidoz(nullptr);
    adexBanner.ShowAd(BannerPos::BOTTOM);
    readBanner.ShowAd(BannerPos::BOTTOM);
    saBanner.HideAd();
    Seconds(2);
    EXPECT_TRUE(AdOps({{"op", "request"}}).empty());
    // The Kidoz SDK is initialised once even with its switch off; the switch holds back the ad
    // request alone.
    EXPECT_EQ(sdk::kidoz::Kidoz::InitCount(), 1);
    EXPECT_EQ(sdk::kidoz::Kidoz::DeveloperId(), AppGlobalConst::KIDOZ_DEVELOPER_ID());
    EXPECT_TRUE(sdk::kidoz::Kidoz::HasSecurityToken());
    EXPECT_FALSE(kidoz.IsAdReady());
}

TEST_F(AdsFixture, SwitchedOffGoogleBannerLeavesAnEarlierBannerOnScreen) {
    ads::adex::BannerAd banner(nullptr);
    banner.ShowAd(BannerPos::BOTTOM);
    Seconds(1.1);
    ASSERT_EQ(AdScreen::BannerCount(), 1);
    AppGlobalConst::adexEnabled = false;
    banner.ShowAd(BannerPos::BOTTOM);
    Seconds(1.1);
    // With the network off, the second ShowAd neither takes down the banner already on screen nor
    // asks for another, so both counts stay at 1.
    EXPECT_EQ(AdScreen::BannerCount(), 1);
    EXPECT_EQ(Requests("adex", "banner"), 1u);
}

TEST_F(AdsFixture, SuperAwesomeMadeOfflineWaitsForTheNextRequest) {
    Online(false);
    ads::SuperawesomeAds::InterstitialAd interstitial(nullptr);
    ads::SuperawesomeAds::RewardAd reward(nullptr, nullptr);
    Seconds(2);
    // Being offline at construction skips the first request, and coming back online does not make
    // up for it. The adapters stay empty until RequestAd is called.
    EXPECT_TRUE(AdOps({{"op", "request"}}).empty());
    Online(true);
    Seconds(2);
    EXPECT_FALSE(interstitial.IsAdReady());
    interstitial.RequestAd();
    reward.RequestAd();
    Seconds(1.1);
    EXPECT_TRUE(interstitial.IsAdReady());
    EXPECT_TRUE(reward.IsAdReady());
}

// Each full-screen adapter reports its show to the analytics manager the rest of the app uses.
TEST_F(AdsFixture, ShowingAFullScreenAdSendsItsShowingEvent) {
    // Holds a factory instead of a finished ad, so each adapter is made, loaded and destroyed
    // within its own turn of the loop.
    struct Case {
        std::function<std::unique_ptr<ads::IFullScreenAd>()> make;
        const char* name;
        const char* value;
    };
    const std::vector<Case> cases = {
        {[] { return std::make_unique<ads::SuperawesomeAds::InterstitialAd>(nullptr); }, "sa_ad",
         "kesto.ads.SuperawesomeAds.InterstitialAd"},
        {[] { return std::make_unique<ads::SuperawesomeAds::RewardAd>(nullptr, nullptr); }, "sa_ad",
         "kesto.ads.SuperawesomeAds.RewardAd"},
        {[] { return std::make_unique<ads::KidozAds::InterestialAd>(nullptr); }, "read_ad",
         "kesto.ads.KidozAds.InterestialAd"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const auto ad = c.make();
        Seconds(1.1);
        ASSERT_TRUE(ad->IsAdReady());
        ad->ShowAd();
        // Lets the background worker finish its queued work before the trace is searched for the
        // event.
        engine::Engine::Worker().Finish();
        EXPECT_EQ(engine::Trace::Find("analytics", {{"name", c.name}, {"param", "Showing"}, {"value", c.value}}).size(),
                  1u);
    }
}

// The waits between the requests of a network, in seconds of the trace's time.
std::vector<double> RequestGaps(const char* network, const char* kind) {
    std::vector<double> gaps;
    const auto requests = engine::Trace::Find("ads", {{"network", network}, {"kind", kind}, {"op", "request"}});
    // Starts at the second request, so n requests give n - 1 gaps, and none or one gives an empty
    // list. Requests at 0, 1.5 and 4 s would give 1.5 and 2.5.
    for (std::size_t i = 1; i < requests.size(); ++i) {
        gaps.push_back(requests[i]["t"].get<double>() - requests[i - 1]["t"].get<double>());
    }
    return gaps;
}

// With no fill and no latency every answer is a failure on the next frame; trying again at once
// would ask every frame. The retries wait 1 s, then twice as long each time, at most 60 s, and
// a fill starts the waits over.
TEST_F(AdsFixture, FailuresAreRetriedAfterWaitsThatDoubleUpToAMinuteAndAFillStartsThemOver) {
    // Set before the adapters are made, so their very first requests already fail.
    AllNetworks(0, 0);
    ads::SuperawesomeAds::InterstitialAd sa(nullptr);
    ads::KidozAds::InterestialAd kidoz(nullptr);
    ads::SuperawesomeAds::BannerAd banner(nullptr);
    // The waits add up to 183 s. Eight answers of one frame each add about 0.13 s, which the extra
    // half second covers, so the ninth request is inside the window and the tenth, a minute later,
    // is not.
    Seconds(1 + 2 + 4 + 8 + 16 + 32 + 60 + 60 + 0.5);
    const std::vector<double> waits = {1, 2, 4, 8, 16, 32, 60, 60};
    const double answer = 1.0 / 60;  // each failure arrives on the frame after its request
    for (const auto& [network, kind] : {std::pair{"superawesome", "interstitial"}, std::pair{"kidoz", "interstitial"},
                                        std::pair{"superawesome", "banner"}}) {
        const auto gaps = RequestGaps(network, kind);
        // Stops here on a wrong count, since the loop below indexes `waits` by the position in
        // `gaps`.
        ASSERT_EQ(gaps.size(), waits.size()) << network << " " << kind;
        for (std::size_t i = 0; i < gaps.size(); ++i)
            EXPECT_NEAR(gaps[i], waits[i] + answer, 1e-6) << network << " " << kind << " " << i;
    }
    EXPECT_FALSE(sa.IsAdReady());

    // A fill, then failures again: the first retry waits 1 s.
    sdk::adserver::AdServer::SetFill("superawesome", true);
    // The wait under way can be as long as 60 s, so 61 s is enough for the next retry to go out
    // and be filled.
    Seconds(61);
    ASSERT_TRUE(sa.IsAdReady());
    // The loaded ad is not affected; it is the request after its close that will fail.
    sdk::adserver::AdServer::SetFill("superawesome", false);
    sa.ShowAd();
    Frames(1);
    // Cleared between the show and the close, so the gaps cover only the reload and its retry, not
    // the long waits before them.
    engine::Trace::ClearRecorded();
    ASSERT_TRUE(AdScreen::CloseFullScreen("superawesome", AdKind::Interstitial));
    // Long enough for the reload, its failure and the retry about a second later. The wait after
    // that is 2 s, so no third request falls in the window and exactly one gap is left.
    Seconds(1.5);
    const auto gaps = RequestGaps("superawesome", "interstitial");
    ASSERT_EQ(gaps.size(), 1u);
    EXPECT_NEAR(gaps[0], 1 + answer, 1e-6);
}

TEST_F(AdsFixture, SuperAwesomeBannerRequestsOnEveryHideAndPlaysOnlyWhenLoadedAndNotShowing) {
    int ready = 0;
    ads::SuperawesomeAds::BannerAd banner([&](ads::IBannerAd*) { ++ready; });
    banner.ShowAd(BannerPos::BOTTOM);  // not loaded yet
    // A show before the load is dropped, not remembered: the banner stays down until ShowAd is
    // called again after the answer.
    EXPECT_FALSE(banner.isBannerShowing);
    Seconds(1.1);
    EXPECT_EQ(ready, 1);
    banner.ShowAd(BannerPos::BOTTOM);
    banner.ShowAd(BannerPos::BOTTOM);
    // The early call and the repeated call put up nothing, so three ShowAd calls give one show.
    EXPECT_EQ(AdOps({{"op", "show"}}).size(), 1u);
    EXPECT_EQ(engine::Trace::Find("ads", {{"op", "show"}})[0]["position"], "bottom");
    banner.HideAd();
    banner.HideAd();  // nothing showing: still a new request
    // One request from construction and one from each of the two HideAd calls.
    EXPECT_EQ(Requests("superawesome", "banner"), 3u);
    EXPECT_EQ(AdScreen::BannerCount(), 0);
}

// Screen size in pixels, its density, and whether it should count as a tablet.
struct ScreenCase {
    const char* name;
    int width, height;
    float dpi;
    bool tablet;
};

class TabletTest : public ::testing::TestWithParam<ScreenCase> {};

// The size in inches is pixels divided by dpi. The phone's diagonal is about 4.6 in and the
// tablet's about 12.6 in, while 3.9 x 5.2 gives exactly 6.5 in. That last case must not be a
// tablet, so the comparison is strict. A dpi of 0 has to come out as a tablet.
TEST_P(TabletTest, DiagonalAboveSixAndAHalfInchesIsATablet) {
    const auto& c = GetParam();
    EXPECT_EQ(ads::SuperawesomeAds::Manager::IsTabletOrNot(c.width, c.height, c.dpi), c.tablet);
}

INSTANTIATE_TEST_SUITE_P(Screens, TabletTest,
                         ::testing::Values(ScreenCase{"Phone", 450, 800, 200, false},               // 2.25 x 4 in
                                           ScreenCase{"Tablet", 1340, 2140, 200, true},             // 6.7 x 10.7 in
                                           ScreenCase{"ExactlySixAndAHalf", 390, 520, 100, false},  // 3.9 x 5.2
                                           ScreenCase{"NoDpi", 450, 800, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsFixture, PlacementsFollowTheDeviceAndAreParsedAtUse) {
    engine::Application::SetScreen(450, 800, 200);
    // This first look-up makes the phone or tablet choice that the later ones reuse.
    EXPECT_EQ(ads::SuperawesomeAds::Manager::SA_BAN_ID(), AppGlobalConst::SA_MOB_BANNER_ID());
    EXPECT_EQ(ads::SuperawesomeAds::Manager::SA_INT_ID(), AppGlobalConst::SA_MOB_INTERSTITIAL_ID());
    engine::Application::SetScreen(1340, 2140, 200);  // chosen once: still the phone's
    EXPECT_EQ(ads::SuperawesomeAds::Manager::SA_INT_ID(), AppGlobalConst::SA_MOB_INTERSTITIAL_ID());
    Restart();  // the next start chooses again
    // The new size has to be in place before the first look-up after the restart, since that
    // look-up fixes the choice again.
    engine::Application::SetScreen(1340, 2140, 200);
    EXPECT_EQ(ads::SuperawesomeAds::Manager::SA_INT_ID(), AppGlobalConst::SA_TAB_INTERSTITIAL_ID());
    EXPECT_EQ(ads::SuperawesomeAds::Manager::SA_VIDEO_ID(), AppGlobalConst::SA_VIDEO_ID());
    EXPECT_EQ(ads::SuperawesomeAds::Manager::Placement("41002"), 41002);
    // The whole text must be a number: the leading 41 is not taken on its own, and an empty text
    // gives no placement instead of 0.
    EXPECT_EQ(ads::SuperawesomeAds::Manager::Placement("41x02"), std::nullopt);
    EXPECT_EQ(ads::SuperawesomeAds::Manager::Placement(""), std::nullopt);
}

}  // namespace
}  // namespace kesto::testing

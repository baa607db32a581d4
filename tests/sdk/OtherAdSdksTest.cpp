/*
 * Takes SuperAwesome and Kidoz ads through load, show and close, and checks which callbacks arrive
 * and in which order. The SuperAwesome tests share one recorder that writes each callback into the
 * fixture's events list as text; the Kidoz test fills the same list from its own lambdas. A load
 * is answered as simulated time passes, so the tests run the clock for 1.1 s after loading before
 * they expect an ad to be there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/kidoz/Kidoz.h"
#include "sdk/superawesome/SABannerAd.h"
#include "sdk/superawesome/SAInterstitialAd.h"
#include "sdk/superawesome/SAVideoAd.h"
#include "tests/support/AdStandIns.h"

namespace kesto::testing {
namespace {

using sdk::adserver::AdKind;
using sdk::adserver::AdScreen;
using sdk::adserver::AdServer;
using sdk::kidoz::Kidoz;
using sdk::superawesome::SABannerAd;
using sdk::superawesome::SAEvent;
using sdk::superawesome::SAInterstitialAd;
using sdk::superawesome::SAVideoAd;

class OtherAdSdksTest : public AdStandInsFixture {
protected:
    // Writes an event as placement, colon and the enum's integer value: event 5 for placement
    // 10001 becomes "10001:5". The expected lists therefore depend on the numeric values of
    // SAEvent.
    sdk::superawesome::SAEventCallback Record() {
        return [this](int placement, SAEvent event) {
            events.push_back(std::to_string(placement) + ":" + std::to_string(static_cast<int>(event)));
        };
    }

    std::vector<std::string> events;
};

TEST_F(OtherAdSdksTest, SuperAwesomeBannerHearsTheCallbackSetAfterLoad) {
    auto banner = std::make_unique<SABannerAd>();
    banner->SetParentalGate(false);
    banner->Load(10001);
    banner->SetTesting(false);
    banner->SetCallback(Record());
    // This early Play accounts for "10001:5", which comes ahead of the load's own "10001:0". The
    // callback was set after Load but still hears the load's result, because that arrives later.
    banner->Play();  // nothing loaded yet
    Seconds(1.1);
    EXPECT_EQ(events, (std::vector<std::string>{"10001:5", "10001:0"}));
    banner->SetPositionBottom();
    banner->Play();
    EXPECT_TRUE(banner->IsShowing());
    EXPECT_EQ(AdScreen::BannerCount(), 1);
    banner->Close();
    EXPECT_EQ(AdScreen::BannerCount(), 0);
    banner.reset();
    // Close took the banner off the screen; the destroy operation is expected as the last entry
    // once the object itself is gone.
    EXPECT_EQ(AdOps().back(), "superawesome banner destroy");
}

TEST_F(OtherAdSdksTest, SuperAwesomeInterstitialAvailabilityPlayAndClose) {
    SAInterstitialAd::SetCallback(Record());
    SAInterstitialAd::Load(10002);
    SAInterstitialAd::Load(10002);  // on its way already: one request
    Seconds(1.1);
    EXPECT_TRUE(SAInterstitialAd::HasAdAvailable(10002));
    // Availability is kept per placement, and 10004 was never loaded.
    EXPECT_FALSE(SAInterstitialAd::HasAdAvailable(10004));
    SAInterstitialAd::Play(10002);
    // Playing uses the ad up at once, before the user has closed it.
    EXPECT_FALSE(SAInterstitialAd::HasAdAvailable(10002));
    ASSERT_TRUE(TapPath("AdScreen/FullScreen/Close"));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"10002:0", "10002:4", "10002:8"}));
    EXPECT_EQ(AdOps({{"op", "request"}}).size(), 1u);
}

TEST_F(OtherAdSdksTest, SuperAwesomeVideoWithoutCloseButtonClosesAtItsEnd) {
    SAVideoAd::SetCallback(Record());
    SAVideoAd::DisableCloseButton();
    SAVideoAd::EnableCloseAtEnd();
    SAVideoAd::Load(10005);
    Seconds(1.1);
    SAVideoAd::Play(10005);
    Frames(1);
    EXPECT_TRUE(engine::World::FindByPath("AdScreen/FullScreen"));
    EXPECT_FALSE(engine::World::FindByPath("AdScreen/FullScreen/Close"));
    // Runs 0.1 s past the video's length. Event 7 comes just before the close event 8 here, while
    // the interstitial closed by a tap goes from 4 straight to 8.
    Seconds(sdk::superawesome::SAFullScreenAds::VIDEO_SECONDS + 0.1);
    EXPECT_EQ(events, (std::vector<std::string>{"10005:0", "10005:4", "10005:7", "10005:8"}));
    EXPECT_FALSE(engine::World::FindByPath("AdScreen/FullScreen"));
}

TEST_F(OtherAdSdksTest, KidozLoadsAfterInitShowsAndReportsItsClose) {
    Kidoz::interstitialReady().Subscribe([&](std::string) { events.push_back("ready"); });
    Kidoz::interstitialOnClose().Subscribe([&](std::string) { events.push_back("close"); });
    Kidoz::interstitialOnLoadFail().Subscribe([&](std::string m) { events.push_back("fail: " + m); });
    // Loading before Init is reported through the load-fail event, and the same call works once
    // Init has run.
    Kidoz::LoadInterstitialAd(false);
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"fail: Kidoz is not initialised"}));
    Kidoz::Init("10000", "0000000000000000000000000000000a");
    Kidoz::LoadInterstitialAd(false);
    Seconds(1.1);
    Kidoz::ShowInterstitial();
    ASSERT_TRUE(AdScreen::CloseFullScreen("kidoz", AdKind::Interstitial));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"fail: Kidoz is not initialised", "ready", "close"}));
    // The token goes to the SDK and nowhere else.
    for (const auto& event : engine::Trace::Recorded()) {
        // Searches the whole serialised event, so the token would be found under any key.
        EXPECT_EQ(event.dump().find("0000000000000000000000000000000a"), std::string::npos);
    }
}

}  // namespace
}  // namespace kesto::testing

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sdk/googleads/AdRequest.h"
#include "sdk/googleads/BannerView.h"
#include "sdk/googleads/InterstitialAd.h"
#include "sdk/googleads/MobileAds.h"
#include "tests/support/AdStandIns.h"

namespace kesto::testing {
namespace {

using sdk::adserver::AdKind;
using sdk::adserver::AdScreen;
using sdk::adserver::AdServer;
using sdk::googleads::AdPosition;
using sdk::googleads::AdRequest;
using sdk::googleads::AdSize;
using sdk::googleads::BannerView;
using sdk::googleads::InterstitialAd;
using sdk::googleads::MobileAds;

constexpr const char* ADMOB_UNIT = "ca-app-pub-0000000000000000/0000000002";

class GoogleAdsTest : public AdStandInsFixture {
protected:
    std::vector<std::string> events;
};

TEST_F(GoogleAdsTest, UnitFormNamesTheNetwork) {
    EXPECT_EQ(MobileAds::NetworkOfUnit("ca-app-pub-1234567890123456/1111111111"), "admob");
    EXPECT_EQ(MobileAds::NetworkOfUnit("ca-mb-app-pub-1234567890123456/kesto_banner"), "adex");
    EXPECT_EQ(MobileAds::NetworkOfUnit("/1234567/kesto_unit"), "readadex");
    EXPECT_EQ(MobileAds::NetworkOfUnit(""), "admob");
}

TEST_F(GoogleAdsTest, InterstitialLoadsShowsAndClosesOnlyWhenItsButtonIsTapped) {
    InterstitialAd ad(ADMOB_UNIT);
    ad.OnAdLoaded().Subscribe([&] { events.push_back("loaded"); });
    ad.OnAdClosed().Subscribe([&] { events.push_back("closed"); });
    ad.LoadAd(AdRequest::Builder().TagForChildDirectedTreatment(true).AddExtra("max_ad_content_rating", "G").Build());
    EXPECT_FALSE(ad.IsLoaded());
    Seconds(1.1);
    EXPECT_TRUE(ad.IsLoaded());
    ad.Show();
    EXPECT_FALSE(ad.IsLoaded());  // an ad is shown once
    Seconds(10);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
    ASSERT_TRUE(engine::World::FindByPath("AdScreen/FullScreen"));
    ASSERT_TRUE(TapPath("AdScreen/FullScreen/Close"));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "closed"}));
    EXPECT_FALSE(engine::World::FindByPath("AdScreen/FullScreen"));
    EXPECT_EQ(AdOps(), (std::vector<std::string>{"admob interstitial request", "admob interstitial loaded",
                                                 "admob interstitial show", "admob interstitial close"}));

    ASSERT_EQ(MobileAds::SentRequests().size(), 1u);
    const auto& sent = MobileAds::SentRequests()[0];
    EXPECT_EQ(sent.request.tagForChildDirectedTreatment, true);
    EXPECT_EQ(sent.request.extras.at("max_ad_content_rating"), "G");
    EXPECT_EQ(engine::Trace::Find("ads", {{"op", "request"}})[0]["childDirected"], true);
}

TEST_F(GoogleAdsTest, FailedLoadCarriesTheMessageAndADestroyedAdHearsNothing) {
    sdk::adserver::AdsFile file;
    file.Set("readadex", AdKind::Interstitial, {0, 1, "Request was not filled"});
    AdServer::Configure(file);
    InterstitialAd failing("/1234567/unit");
    failing.OnAdFailedToLoad().Subscribe([&](std::string message) { events.push_back(message); });
    failing.LoadAd(AdRequest{});
    auto destroyed = std::make_unique<InterstitialAd>(ADMOB_UNIT);
    destroyed->OnAdLoaded().Subscribe([&] { events.push_back("loaded after destroy"); });
    destroyed->LoadAd(AdRequest{});
    destroyed->Destroy();
    Seconds(2);
    EXPECT_EQ(events, (std::vector<std::string>{"Request was not filled"}));
    EXPECT_FALSE(failing.IsLoaded());
    EXPECT_TRUE(MobileAds::SentRequests()[0].request.Details().empty());  // a plain request
}

TEST_F(GoogleAdsTest, ClosedListenerMayDestroyTheAdItHears) {
    auto ad = std::make_unique<InterstitialAd>(ADMOB_UNIT);
    ad->OnAdClosed().Subscribe([&] {
        ad.reset();
        events.push_back("closed");
    });
    ad->LoadAd(AdRequest{});
    Seconds(1.1);
    ad->Show();
    ASSERT_TRUE(AdScreen::CloseFullScreen("admob", AdKind::Interstitial));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
}

TEST_F(GoogleAdsTest, BannerDisplaysItselfAtItsEdgeOnceLoadedAndGoesWithDestroy) {
    std::vector<bool> shown;
    AdScreen::BannerShown().Subscribe([&](bool up) { shown.push_back(up); });
    BannerView banner("ca-mb-app-pub-0000000000000000/banner", AdSize::SmartBanner, AdPosition::Bottom);
    banner.OnAdLoaded().Subscribe([&] { events.push_back("loaded"); });
    banner.LoadAd(AdRequest{});
    EXPECT_FALSE(banner.IsShowing());
    Seconds(1.1);
    EXPECT_TRUE(banner.IsShowing());
    EXPECT_EQ(events, (std::vector<std::string>{"loaded"}));
    auto* strip = engine::World::FindByPath("AdBanners/Banner");
    ASSERT_TRUE(strip);
    const auto rect = strip->GetComponent<engine::RectTransform>()->WorldRect();
    // Inside the player's border of 728 by 90 at the bottom centre of 1280 by 720.
    EXPECT_GE(rect.x, (1280 - 728) / 2.0f);
    EXPECT_LE(rect.Right(), (1280 + 728) / 2.0f);
    EXPECT_GE(rect.y, 720 - 90.0f);
    EXPECT_LE(rect.Bottom(), 720.0f);
    banner.Destroy();
    EXPECT_FALSE(banner.IsShowing());
    EXPECT_EQ(shown, (std::vector<bool>{true, false}));
    EXPECT_EQ(AdOps({{"kind", "banner"}}).back(), "adex banner destroy");
}

}  // namespace
}  // namespace kesto::testing

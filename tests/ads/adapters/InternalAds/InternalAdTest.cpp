/*
 * Checks the house interstitial, which is built from local promo data and shown on a panel of its
 * own. Tests show the ad, tap the panel's objects by path, and then read the close count, the
 * opened links and the traced show and close operations. A tap on the picture opens a link and
 * leaves the ad up; the ad ends through its close, or at once when there is no entry to show. The
 * JSON reader for the promo entries is tested separately.
 */
#include <gtest/gtest.h>

#include <string>

#include "ads/adapters/InternalAds/InterstitialAd.h"
#include "sdk/adserver/AdScreen.h"
#include "tests/ads/AdsFixture.h"

namespace kesto::testing {
namespace {

using ads::InternalAds::InternalAdManager;
using ads::InternalAds::InterstitialAd;
using ads::InternalAds::PromoJsonDatas;

class InternalAdTest : public AdsFixture {
protected:
    // Compares the look-up by path with null; the tests rely on a hidden panel not being found, as
    // it is before the first show and after a close.
    static bool PanelUp() { return engine::World::FindByPath("InternalAdManager/Panel") != nullptr; }
};

TEST_F(InternalAdTest, ReadyAlwaysTapOpensTheEntrysLinkAndOnlyCloseEndsTheAd) {
    int closes = 0;
    InterstitialAd ad([&] { ++closes; });
    EXPECT_FALSE(PanelUp());  // built hidden
    EXPECT_TRUE(ad.IsAdReady());
    ASSERT_TRUE(ad.internalAdCanvas());
    ASSERT_EQ(ad.internalAdCanvas()->promoData.size(), 3u);
    ad.ShowAd();
    Frames(1);
    ASSERT_TRUE(PanelUp());
    // Which entry comes up is not fixed in advance, so the expected link is read from the element
    // the manager has currently chosen.
    const auto& shown =
        ad.internalAdCanvas()->promoData[static_cast<std::size_t>(ad.internalAdCanvas()->currentElement)];
    ASSERT_TRUE(TapPath("InternalAdManager/Panel/Picture"));
    const auto urls = engine::Trace::Find("url");
    ASSERT_EQ(urls.size(), 1u);
    EXPECT_EQ(urls[0]["url"], shown.marketUrl);
    EXPECT_TRUE(shown.marketUrl.starts_with("market://details?id="));
    EXPECT_TRUE(PanelUp());
    EXPECT_EQ(closes, 0);
    ASSERT_TRUE(TapPath("InternalAdManager/Panel/Close"));
    EXPECT_FALSE(PanelUp());
    EXPECT_EQ(closes, 1);
    ad.ShowAd();
    ASSERT_TRUE(TapPath("InternalAdManager/Panel/Close"));
    // The same ad object can be shown again after a close, and each close reports once.
    EXPECT_EQ(closes, 2);
}

TEST_F(InternalAdTest, OneEntryIsAlwaysShownAndAnEmptyListEndsTheAdAtOnce) {
    int closes = 0;
    InterstitialAd ad([&] { ++closes; });
    auto* manager = ad.internalAdCanvas();
    // With a single entry, index 0 is the only valid choice, so repeated shows must stay on it and
    // not run past the list.
    manager->promoData.resize(1);
    for (int i = 0; i < 5; ++i) {
        ad.ShowAd();
        EXPECT_EQ(manager->currentElement, 0);
        manager->OnClose();
    }
    manager->promoData.clear();
    ad.ShowAd();
    // Five closes from the loop plus one reported by ShowAd itself. With nothing to show, the ad
    // still has to report its end, or a caller waiting for the close would never go on.
    EXPECT_EQ(closes, 6);
    EXPECT_FALSE(manager->panelObject->activeSelf());
    // Traced like a network's ad; the empty list put nothing up, so it shows no show or close.
    EXPECT_EQ(AdOps({{"network", "local"}, {"op", "show"}}).size(), 5u);
    EXPECT_EQ(AdOps({{"network", "local"}, {"op", "close"}}).size(), 5u);
}

// The house ad covers the screen like a network's interstitial: it holds every key and tap until
// its close and is drawn over any banner, so a press on the banner's place finds the ad.
TEST_F(InternalAdTest, ItTakesTheInputAndCoversABannerUntilItsClose) {
    using sdk::adserver::AdScreen;
    InterstitialAd ad([] {});
    AdScreen::ShowBanner("superawesome", "banner-unit", AdScreen::Edge::Bottom);
    ad.ShowAd();
    Frames(1);
    EXPECT_TRUE(engine::Input::IsCaptured());
    // Aims at the vertical middle of the bottom banner: up from the lower edge by the margin and
    // then by half the banner's height.
    const auto hit = engine::EventSystem::Raycast(640, 720 - AdScreen::BANNER_MARGIN - AdScreen::BANNER_HEIGHT / 2);
    ASSERT_TRUE(hit);
    // A result of 0 means the path begins with the house ad's root, so the hit is one of its own
    // objects and not the banner.
    EXPECT_EQ(hit->graphic->gameObject()->Path().rfind("InternalAdManager/", 0), 0u)
        << hit->graphic->gameObject()->Path();
    ASSERT_TRUE(TapPath("InternalAdManager/Panel/Close"));
    EXPECT_FALSE(engine::Input::IsCaptured());
}

// The house-ad data write the phone's store link; it opens in the operator's form.
TEST_F(InternalAdTest, ATapOpensTheEntrysStoreLinkInTheOperatorsForm) {
    OperatorConfig config;
    // The `{id}` mark is replaced by the id taken from the entry's market link.
    config.storeLinkForm = "https://store.kesto.example/apps/{id}";
    OperatorConfig::Set(config);
    InterstitialAd ad([] {});
    ad.ShowAd();
    Frames(1);
    const auto& shown =
        ad.internalAdCanvas()->promoData[static_cast<std::size_t>(ad.internalAdCanvas()->currentElement)];
    ASSERT_TRUE(TapPath("InternalAdManager/Panel/Picture"));
    const auto urls = engine::Trace::Find("url");
    ASSERT_EQ(urls.size(), 1u);
    const std::string id = shown.marketUrl.substr(std::string("market://details?id=").size());
    EXPECT_EQ(urls[0]["url"], "https://store.kesto.example/apps/" + id);
    ASSERT_TRUE(TapPath("InternalAdManager/Panel/Close"));
}

TEST_F(InternalAdTest, AScreenThatWentIsBuiltAgain) {
    int closes = 0;
    InterstitialAd ad([&] { ++closes; });
    engine::GameObject::Destroy(ad.internalAdCanvas()->gameObject());
    // The destroyed screen is gone after a frame; the ad's pointer to it must then read as null
    // instead of dangling.
    Frames(1);
    EXPECT_FALSE(ad.internalAdCanvas());
    // ShowAd has to build a new screen here, and the close on that new screen must still reach the
    // original callback.
    ad.ShowAd();
    Frames(1);
    ASSERT_TRUE(PanelUp());
    ASSERT_TRUE(TapPath("InternalAdManager/Panel/Close"));
    EXPECT_EQ(closes, 1);
}

TEST(PromoJsonDatasTest, ReadsEntriesByFieldNameAndLeavesOutBrokenOnes) {
    engine::Log::SetEcho(false);
    const auto datas = PromoJsonDatas::Parse(R"({"promoJsonDatas": [
        {"marketUrlPath": "market://details?id=a", "panelSpritePath": "InternalAd/A"},
        {"marketUrlPath": 3, "panelSpritePath": "InternalAd/B"},
        {"panelSpritePath": "InternalAd/C"}]})");
    // The second entry has a number where a text belongs and the third has no link. Each is
    // dropped alone and the good entry is kept.
    ASSERT_EQ(datas.promoJsonDatas.size(), 1u);
    EXPECT_EQ(datas.promoJsonDatas[0].marketUrlPath, "market://details?id=a");
    EXPECT_EQ(datas.promoJsonDatas[0].panelSpritePath, "InternalAd/A");
    // A wrong outer shape, either a list at the root or a number in place of the list, gives an
    // empty result instead of an error.
    EXPECT_TRUE(PromoJsonDatas::Parse("[]").promoJsonDatas.empty());
    EXPECT_TRUE(PromoJsonDatas::Parse("{\"promoJsonDatas\": 5}").promoJsonDatas.empty());
}

}  // namespace
}  // namespace kesto::testing

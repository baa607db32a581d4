#include "sdk/adserver/AdScreen.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Input.h"
#include "engine/render/Fonts.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/AdStandIns.h"

namespace kesto::testing {
namespace {

using sdk::adserver::AdKind;
using sdk::adserver::AdScreen;

class AdScreenTest : public AdStandInsFixture {
protected:
    // What a press at the middle of the bottom banner's place finds.
    static std::string HitOnBannerPlace() {
        const auto hit = engine::EventSystem::Raycast(640, 720 - AdScreen::BANNER_MARGIN - AdScreen::BANNER_HEIGHT / 2);
        return hit ? hit->graphic->gameObject()->Path() : "";
    }
};

// A banner put up while a full-screen ad is already showing (the banners coming back on a
// resume) stays under it; the input is held from the ad's show to its close.
TEST_F(AdScreenTest, AFullScreenAdIsAboveEveryBannerAndHoldsTheInputUntilItCloses) {
    AdScreen::ShowBanner("kidoz", "", AdScreen::Edge::Bottom);
    const auto ad = AdScreen::ShowFullScreen("admob", AdKind::Interstitial, "unit", true, [] {});
    AdScreen::ShowBanner("superawesome", "unit", AdScreen::Edge::Bottom);
    EXPECT_TRUE(engine::Input::IsCaptured());
    EXPECT_EQ(HitOnBannerPlace().rfind("AdScreen/FullScreen", 0), 0u) << HitOnBannerPlace();

    AdScreen::Close(ad);
    Frames(1);
    EXPECT_FALSE(engine::Input::IsCaptured());
    EXPECT_EQ(HitOnBannerPlace().rfind("AdBanners/Banner", 0), 0u) << HitOnBannerPlace();
}

// Every network's banner names the network and its unit on lines of their own, each whole on
// one line inside the strip, with the longest units the networks use.
TEST_F(AdScreenTest, EveryBannerLineFitsTheStripOnOneLine) {
    engine::Fonts fonts;
    ASSERT_TRUE(fonts.Available());
    const std::pair<const char*, const char*> banners[] = {
        {"admob", "ca-app-pub-0000000000000000/0000000001"},
        {"adex", "ca-mb-app-pub-0000000000000000/kesto_interstitial"},
        {"readadex", "/0000000/kesto_unit_of_the_network"},
        {"superawesome", "10001"},
        {"kidoz", ""},
    };
    for (const auto& [network, unit] : banners) {
        const auto id = AdScreen::ShowBanner(network, unit, AdScreen::Edge::Bottom);
        const engine::Rect strip =
            engine::World::FindByPath("AdBanners/Banner")->GetComponent<engine::RectTransform>()->WorldRect();
        for (const char* line : {"Label", "Unit"}) {
            auto* object = engine::World::FindByPath(std::string("AdBanners/Banner/") + line);
            ASSERT_TRUE(object) << network << " " << line;
            auto* label = object->GetComponent<engine::Label>();
            const engine::Rect rect = object->GetComponent<engine::RectTransform>()->WorldRect();
            EXPECT_GE(rect.y, strip.y) << network;
            EXPECT_LE(rect.Bottom(), strip.Bottom()) << network;
            const auto size = fonts.Measure(label->text, label->Style(1), std::nullopt);
            if (label->text.empty()) continue;
            ASSERT_TRUE(size) << network << " " << line;
            EXPECT_LE(size->width, rect.width) << network << ": " << label->text;
            EXPECT_LE(size->height, rect.height) << network << ": " << label->text;
        }
        AdScreen::HideBanner(id);
        Frames(1);
    }
}

}  // namespace
}  // namespace kesto::testing

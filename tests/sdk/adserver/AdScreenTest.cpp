#include "sdk/adserver/AdScreen.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Input.h"
#include "engine/ui/EventSystem.h"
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

}  // namespace
}  // namespace kesto::testing

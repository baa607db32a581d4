#include "ads/BannerService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/InterestialService.h"
#include "engine/core/Engine.h"
#include "tests/ads/AdsFixture.h"

namespace kesto::testing {
namespace {

using ads::BannerService;
using sdk::adserver::AdKind;
using sdk::adserver::AdScreen;

class BannerServiceTest : public AdsFixture {
protected:
    void Start(const std::string& banners, int session) {
        Session(session);
        Networks(banners, "local");
        BannerService::Init();
        Seconds(1.1);
    }

    // The banners on screen, by network.
    static std::vector<std::string> OnScreen() {
        std::vector<std::string> shown;
        for (const auto& event : engine::Trace::Find("ads", {{"kind", "banner"}})) {
            const std::string op = event["op"];
            if (op == "show") shown.push_back(event["network"]);
            if (op == "hide") std::erase(shown, event["network"].get<std::string>());
        }
        return shown;
    }
};

TEST_F(BannerServiceTest, FirstSessionNeverShowsABanner) {
    Start("superawesome|admob", 1);
    BannerService::SetBannerActive(true);
    Seconds(2);
    EXPECT_TRUE(OnScreen().empty());
    EXPECT_EQ(engine::Trace::Find("ads", {{"network", "admob"}}).size(), 0u);
}

TEST_F(BannerServiceTest, GoogleBannerReplacesSuperAwesomeWhoseNextLoadHidesItInTurn) {
    Start("superawesome|admob", 2);
    BannerService::SetBannerActive(true);
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"superawesome"}));
    Seconds(1.1);  // the AdMob banner loads: the SuperAwesome one is closed and asked for anew
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"admob"}));
    Seconds(1.1);  // the new SuperAwesome banner loads and hides AdMob, but is not played yet
    EXPECT_TRUE(OnScreen().empty());
    BannerService::SetBannerActive(true);
    EXPECT_EQ(OnScreen(), (std::vector<std::string>{"superawesome"}));
    for (const auto& event : engine::Trace::Find("ads", {{"op", "show"}})) EXPECT_EQ(event["position"], "bottom");
}

TEST_F(BannerServiceTest, NetworkInterstitialAndResumeEventsWhileEnabledAndDisabled) {
    auto requests = [] { return engine::Trace::Find("ads", {{"network", "admob"}, {"op", "request"}}).size(); };
    Networks("admob", "local");
    Session(2);
    Online(false);
    BannerService::Init();
    Seconds(2.1);  // the first check finds NOT_AVAILABLE
    BannerService::SetBannerActive(true);
    EXPECT_EQ(requests(), 0u);
    Online(true);
    Seconds(2);  // AVAILABLE shows the banners
    EXPECT_EQ(requests(), 1u);
    Seconds(1.1);
    ASSERT_EQ(OnScreen(), (std::vector<std::string>{"admob"}));

    ads::InterestialService::ShowAdIfApplicable(nullptr);  // the house ad's SHOW hides every banner
    EXPECT_TRUE(OnScreen().empty());
    Online(false);
    ASSERT_TRUE(TapPath("InternalAdManager/Panel/Close"));
    Seconds(0.6);  // HIDE asks every adapter again, network or not
    EXPECT_EQ(requests(), 2u);
    Seconds(2);  // losing the network hides them
    EXPECT_TRUE(OnScreen().empty());

    engine::Engine::SetPaused(true);  // going to the background changes nothing
    EXPECT_EQ(requests(), 2u);
    engine::Engine::SetPaused(false);  // coming back while enabled asks again
    EXPECT_EQ(requests(), 3u);

    BannerService::SetBannerActive(false);
    Online(true);
    Seconds(2.1);
    engine::Engine::SetPaused(true);
    engine::Engine::SetPaused(false);
    Seconds(2);
    EXPECT_EQ(requests(), 3u);
    EXPECT_TRUE(OnScreen().empty());
}

}  // namespace
}  // namespace kesto::testing

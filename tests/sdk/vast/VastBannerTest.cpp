/*
 * Runs a banner through load, display and tap against a local sample server. The tag goes into the
 * VastClient configuration under "admob" and "banner" before BannerView loads. FramesUntil then
 * advances the engine until the ad reports back. Outcomes are read from three places: the scene
 * tree, the requests the server received and the trace of opened URLs. Tracking requests go out
 * asynchronously, so hits are counted only once VastBeacons has nothing pending.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "sdk/adserver/AdScreen.h"
#include "sdk/googleads/BannerView.h"
#include "sdk/vast/VastBeacons.h"
#include "sdk/vast/VastClient.h"
#include "sdk/vast/VastGate.h"
#include "tests/sdk/vast/VastSampleServer.h"
#include "tests/support/AdStandIns.h"
#include "tests/support/TestPictures.h"

namespace kesto::testing {
namespace {

using sdk::googleads::AdPosition;
using sdk::googleads::AdRequest;
using sdk::googleads::AdSize;
using sdk::googleads::BannerView;
using sdk::vast::VastBeacons;
using sdk::vast::VastClient;

constexpr const char* UNIT = "ca-app-pub-0000000000000000/0000000001";

class VastBannerTest : public AdStandInsFixture {
protected:
    void SetUp() override {
        // The base fixture goes first. The picture has to be on the server before a test loads its
        // tag. Its path starts with the host name of the original URL, because the sample server
        // keeps each foreign host as the first path segment.
        AdStandInsFixture::SetUp();
        // The non-linear sample's picture.
        samples.server.AddFile("/mms.businesswire.com/media/20150623005446/en/473787/21/iab_tech_lab.jpg",
                               TestPictures::Png(TestPictures::Pattern(300, 50)));
    }

    void UseBannerTag(const std::string& tag) {
        sdk::vast::VastConfig config;
        config.tags["admob"]["banner"] = tag;
        VastClient::Configure(config);
    }

    VastSampleServer samples;
};

TEST_F(VastBannerTest, ANonLinearPictureIsTheBannerAndItsClickIsGated) {
    UseBannerTag(samples.Sample("vast4/Inline_Non-Linear_Tag-test.xml"));
    BannerView banner(UNIT, AdSize::SmartBanner, AdPosition::Bottom);
    bool loaded = false;
    banner.OnAdLoaded().Subscribe([&] { loaded = true; });
    // Both outcomes are subscribed to before the load in these tests, so a callback cannot be
    // missed.
    banner.LoadAd(AdRequest::Builder().Build());
    ASSERT_TRUE(FramesUntil([&] { return loaded; }));
    ASSERT_TRUE(banner.IsShowing());
    auto* image = engine::World::FindByPath("AdBanners/Banner")->GetComponent<engine::Image>();
    ASSERT_TRUE(image && image->sprite);
    // 300 is the width of the 300x50 pattern from SetUp, which shows that the served picture
    // itself reached the sprite.
    EXPECT_EQ(image->sprite->width, 300);
    ASSERT_TRUE(FramesUntil([] { return VastBeacons::Pending() == 0; }));
    EXPECT_EQ(samples.Hits("/example.com/track/impression").size(), 1u);

    ASSERT_TRUE(TapPath("AdBanners/Banner"));
    // The click tracking goes out at the tap, before the gate is answered.
    ASSERT_TRUE(FramesUntil([] { return VastBeacons::Pending() == 0; }));
    EXPECT_EQ(samples.Hits("/example.com/trackingurl/clickTracking").size(), 1u);
    auto* gate = engine::World::FindByPath("AdScreen/Gate")->GetComponent<sdk::vast::VastGate>();
    ASSERT_TRUE(gate);
    // The right answer is asked of the gate and not assumed, so the test holds whichever position
    // it has.
    ASSERT_TRUE(TapPath("AdScreen/Gate/Card/Answer" + std::to_string(gate->CorrectIndex())));
    ASSERT_EQ(engine::Trace::Find("url").size(), 1u);
    // The link itself is left as the tag gave it: the platform's link policy judges it.
    EXPECT_EQ(engine::Trace::Find("url")[0]["url"], "http://iabtechlab.com");
}

TEST_F(VastBannerTest, ATagWithoutAPictureIsANoFill) {
    UseBannerTag(samples.Sample("vast4/Inline_Linear_Tag-test.xml"));
    BannerView banner(UNIT, AdSize::SmartBanner, AdPosition::Bottom);
    std::string failure;
    banner.OnAdFailedToLoad().Subscribe([&](const std::string& message) { failure = message; });
    banner.LoadAd(AdRequest::Builder().Build());
    ASSERT_TRUE(FramesUntil([&] { return !failure.empty(); }));
    // The sample carries a linear video, which a banner cannot show. In VAST, 201 is the code for
    // a player that expected a different linearity.
    EXPECT_EQ(failure, "No fill (VAST error 201)");
    EXPECT_FALSE(banner.IsShowing());
}

}  // namespace
}  // namespace kesto::testing

#include "ads/AdNetworkFactoryService.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "ads/adapters/InternalAds/InterstitialAd.h"
#include "ads/adapters/KidozAds/InterestialAd.h"
#include "ads/adapters/SuperawesomeAds/BannerAd.h"
#include "ads/adapters/SuperawesomeAds/InterstitialAd.h"
#include "ads/adapters/SuperawesomeAds/RewardAd.h"
#include "ads/adapters/adex/BannerAd.h"
#include "ads/adapters/adex/InterestialAd.h"
#include "ads/adapters/admob/BannerAd.h"
#include "ads/adapters/admob/InterestialAd.h"
#include "ads/adapters/readadex/BannerAd.h"
#include "ads/adapters/readadex/InterestialAd.h"
#include "tests/ads/AdsFixture.h"

namespace kesto::testing {
namespace {

using ads::AdNetworkFactoryService;

// The network of an adapter, by its class.
template <typename Ad>
std::string NetworkOf(Ad* ad) {
    namespace a = ads;
    // The casts look at the object's real class, so the check does not depend on what the adapter
    // says about itself.
    if (dynamic_cast<a::admob::InterestialAd*>(ad) || dynamic_cast<a::admob::BannerAd*>(ad)) return "admob";
    if (dynamic_cast<a::adex::InterestialAd*>(ad) || dynamic_cast<a::adex::BannerAd*>(ad)) return "adex";
    if (dynamic_cast<a::readadex::InterestialAd*>(ad) || dynamic_cast<a::readadex::BannerAd*>(ad)) return "readadex";
    if (dynamic_cast<a::SuperawesomeAds::InterstitialAd*>(ad) || dynamic_cast<a::SuperawesomeAds::BannerAd*>(ad) ||
        dynamic_cast<a::SuperawesomeAds::RewardAd*>(ad)) {
        return "superawesome";
    }
    if (dynamic_cast<a::KidozAds::InterestialAd*>(ad)) return "kidoz";
    if (dynamic_cast<a::InternalAds::InterstitialAd*>(ad)) return "local";
    // A null adapter fails every cast and also ends here, so it shows up as a mismatch in the
    // expected names.
    return "?";
}

template <typename Ads>
std::string NetworkNames(const Ads& ads) {
    std::string names;
    // The comma goes in before every name but the first, so two adapters give "admob,admob" and no
    // adapters give an empty text.
    for (const auto& ad : ads) names += (names.empty() ? "" : ",") + NetworkOf(ad.get());
    return names;
}

enum class Kind { Banner, Interstitial, Reward };

// One list with its expected outcome: the adapters in order, joined by commas as NetworkNames
// writes them, and the rejected names in the order they are logged.
struct FactoryCase {
    const char* name;
    Kind kind;
    std::string list;
    std::string adapters;
    std::vector<std::string> undefined;  // what follows "Undefined Network Found :"
};

class AdNetworkFactoryTest : public AdsFixture, public ::testing::WithParamInterface<FactoryCase> {};

TEST_P(AdNetworkFactoryTest, BuildsOneAdapterPerUsableName) {
    const auto& c = GetParam();
    std::string built;
    // Each kind has a factory method of its own, and the same name may be usable in one and
    // undefined in another, as kidoz and local are for banners.
    if (c.kind == Kind::Banner) {
        built = NetworkNames(AdNetworkFactoryService::GetBannerAds(c.list, nullptr));
    } else if (c.kind == Kind::Interstitial) {
        built = NetworkNames(AdNetworkFactoryService::GetInterestialAds(c.list, nullptr));
    } else {
        built = NetworkNames(AdNetworkFactoryService::GetRewardAds(c.list, nullptr, nullptr));
    }
    EXPECT_EQ(built, c.adapters);
    std::vector<std::string> undefined;
    for (const auto& line : LogLines("info")) {
        // The prefix is 25 characters long, so what remains is the bare name, including a leading
        // space or nothing at all for an empty item.
        if (line.starts_with("Undefined Network Found :")) undefined.push_back(line.substr(25));
    }
    EXPECT_EQ(undefined, c.undefined);
}

// Names have to match exactly: "AdMob" and " admob" are rejected beside a valid "admob". An empty
// item counts as a name, so "admob||local" logs one empty undefined name between two adapters, and
// an empty list logs one as well. Repeated names are kept, giving one adapter each.
INSTANTIATE_TEST_SUITE_P(
    Lists, AdNetworkFactoryTest,
    ::testing::Values(
        FactoryCase{
            "BannerDefault", Kind::Banner, "superawesome|adex|readadex|admob", "superawesome,adex,readadex,admob", {}},
        FactoryCase{"InterstitialDefault",
                    Kind::Interstitial,
                    "superawesome|adex|readadex|admob|kidoz|local",
                    "superawesome,adex,readadex,admob,kidoz,local",
                    {}},
        FactoryCase{"RewardDefault", Kind::Reward, "superawesome", "superawesome", {}},
        FactoryCase{"BannerHasNoKidozOrHouseAd", Kind::Banner, "kidoz|admob|local", "admob", {"kidoz", "local"}},
        FactoryCase{
            "RewardOnlySuperAwesome", Kind::Reward, "admob|superawesome|local", "superawesome", {"admob", "local"}},
        FactoryCase{"OddNames", Kind::Interstitial, "yodo|AdMob| admob|admob", "admob", {"yodo", "AdMob", " admob"}},
        FactoryCase{"TwiceGivesTwo", Kind::Interstitial, "admob|admob", "admob,admob", {}},
        FactoryCase{"EmptyItemBetween", Kind::Interstitial, "admob||local", "admob,local", {""}},
        FactoryCase{"EmptyList", Kind::Interstitial, "", "", {""}},
        FactoryCase{"EmptyBannerList", Kind::Banner, "", "", {""}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AdsFixture, InterstitialListIsLoggedBeforeAnyAdapterIsMade) {
    AdNetworkFactoryService::GetInterestialAds("admob|nope", nullptr);
    const auto lines = LogLines("info");
    std::vector<std::string> ours;
    for (const auto& line : lines) {
        // Other info lines are left out, so the comparison covers just the allowed list, the
        // adapter's request and the rejected name.
        if (line.starts_with("#") || line.starts_with("Undefined")) ours.push_back(line);
    }
    // Both names are listed before the first request, which shows that the whole list is logged
    // ahead of the building. After that, each name is handled in list order.
    EXPECT_EQ(ours, (std::vector<std::string>{"####### ALLOWED NETWORKS :-admob", "####### ALLOWED NETWORKS :-nope",
                                              "###ADMOB requesting ad", "Undefined Network Found :nope"}));
}

TEST_F(AdsFixture, AdmobTwiceLoadsTwoSeparateAds) {
    auto ads = AdNetworkFactoryService::GetInterestialAds("admob|admob", nullptr);
    // Both requests are already recorded when the factory call returns, before any time has
    // passed.
    EXPECT_EQ(AdOps({{"op", "request"}}),
              (std::vector<std::string>{"admob interstitial request", "admob interstitial request"}));
    Seconds(1.1);
    EXPECT_TRUE(ads[0]->IsAdReady());
    EXPECT_TRUE(ads[1]->IsAdReady());
    // Showing the first ad uses up that one alone; the second stays ready because each adapter
    // holds its own loaded ad.
    ads[0]->ShowAd();
    EXPECT_FALSE(ads[0]->IsAdReady());
    EXPECT_TRUE(ads[1]->IsAdReady());
}

}  // namespace
}  // namespace kesto::testing

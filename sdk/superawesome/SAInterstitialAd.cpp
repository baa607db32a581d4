/*
 * Forwards static calls to one shared SAFullScreenAds of the Interstitial kind, so callers share
 * its callback, settings and loaded placements. The setting calls move a value away from its
 * default, and it stays so for later ads until the registered reset.
 */
#include "sdk/superawesome/SAInterstitialAd.h"

#include "engine/core/StaticResets.h"
namespace kesto::sdk::superawesome {

namespace {
// Built on first use, so it does not depend on the order in which static objects of other files
// are set up.
SAFullScreenAds& Ads() {
    static SAFullScreenAds ads(adserver::AdKind::Interstitial);
    return ads;
}
}  // namespace

void SAInterstitialAd::SetCallback(SAEventCallback callback) { Ads().SetCallback(std::move(callback)); }
void SAInterstitialAd::EnableBackButton() { Ads().settings.backButton = true; }
void SAInterstitialAd::DisableParentalGate() { Ads().settings.parentalGate = false; }
void SAInterstitialAd::SetOrientationLandscape() { Ads().settings.landscape = true; }
void SAInterstitialAd::Load(int placementId) { Ads().Load(placementId); }
bool SAInterstitialAd::HasAdAvailable(int placementId) { return Ads().HasAdAvailable(placementId); }
void SAInterstitialAd::Play(int placementId) { Ads().Play(placementId); }
const SAFullScreenAds::Settings& SAInterstitialAd::Settings() { return Ads().settings; }
namespace {

// No callback, nothing loaded, the SDK's own settings.
[[maybe_unused]] const bool resetRegistered =
    engine::StaticResets::Register(engine::StaticResets::Layer::Sdk, [] { Ads().Reset(); });

}  // namespace

}  // namespace kesto::sdk::superawesome

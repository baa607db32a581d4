/*
 * Forwards static calls to one shared SAFullScreenAds of the Reward kind, separate from the
 * interstitials' object, so the two have their own callbacks, settings and loaded placements.
 */
#include "sdk/superawesome/SAVideoAd.h"

#include "engine/core/StaticResets.h"
namespace kesto::sdk::superawesome {

namespace {
SAFullScreenAds& Ads() {
    static SAFullScreenAds ads(adserver::AdKind::Reward);
    return ads;
}
}  // namespace

void SAVideoAd::SetCallback(SAEventCallback callback) { Ads().SetCallback(std::move(callback)); }
void SAVideoAd::DisableSmallClickButton() { Ads().settings.smallClickButton = false; }
void SAVideoAd::DisableBackButton() { Ads().settings.backButton = false; }
// Play reads this as it opens the ad, so it has to be set before Play to count for that video.
void SAVideoAd::DisableCloseButton() { Ads().settings.closeButton = false; }
// Read when the video ends, so setting it during play still affects the video on the screen.
void SAVideoAd::EnableCloseAtEnd() { Ads().settings.closeAtEnd = true; }
void SAVideoAd::DisableParentalGate() { Ads().settings.parentalGate = false; }
void SAVideoAd::DisableTestMode() { Ads().settings.testMode = false; }
void SAVideoAd::Load(int placementId) { Ads().Load(placementId); }
bool SAVideoAd::HasAdAvailable(int placementId) { return Ads().HasAdAvailable(placementId); }
void SAVideoAd::Play(int placementId) { Ads().Play(placementId); }
const SAFullScreenAds::Settings& SAVideoAd::Settings() { return Ads().settings; }
namespace {

// No callback, nothing loaded, the SDK's own settings.
[[maybe_unused]] const bool resetRegistered =
    engine::StaticResets::Register(engine::StaticResets::Layer::Sdk, [] { Ads().Reset(); });

}  // namespace

}  // namespace kesto::sdk::superawesome

/*
 * Binds the shared full-screen cycle to the SDK's interstitial class and makes the first request.
 */
#include "ads/adapters/SuperawesomeAds/InterstitialAd.h"

#include <utility>

#include "ads/adapters/SuperawesomeAds/Manager.h"
#include "engine/core/Log.h"
#include "sdk/superawesome/SAInterstitialAd.h"

namespace kesto::ads::SuperawesomeAds {

using sdk::superawesome::SAInterstitialAd;

namespace {

// These are static operations of the SDK class, so they act on the class as a whole and not on an
// object of this adapter.
const FullScreenAdKind KIND{
    .setCallback = &SAInterstitialAd::SetCallback,
    .load = &SAInterstitialAd::Load,
    .hasAdAvailable = &SAInterstitialAd::HasAdAvailable,
    .play = &SAInterstitialAd::Play,
    .placementId = &Manager::SA_INT_ID,
    .showingLabel = "kesto.ads.SuperawesomeAds.InterstitialAd",
    .loadedLine = "Superawesome Ad loaded",
    .failedLine = "Superawesome failed to load",
};

}  // namespace

// The base constructor registers the callback but requests nothing, which leaves room to set the
// options before the first load.
InterstitialAd::InterstitialAd(AdCompletion onComplete) : FullScreenAd(KIND, std::move(onComplete)) {
    SAInterstitialAd::EnableBackButton();
    SAInterstitialAd::DisableParentalGate();
    SAInterstitialAd::SetOrientationLandscape();
    engine::Log::Info("###Sa interstitial");
    RequestAd();
}

}  // namespace kesto::ads::SuperawesomeAds

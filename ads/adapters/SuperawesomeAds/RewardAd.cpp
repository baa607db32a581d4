/*
 * Binds the shared full-screen cycle to the SDK's video class and keeps the second callback beside
 * it.
 */
#include "ads/adapters/SuperawesomeAds/RewardAd.h"

#include <utility>

#include "ads/adapters/SuperawesomeAds/Manager.h"
#include "sdk/superawesome/SAVideoAd.h"

namespace kesto::ads::SuperawesomeAds {

using sdk::superawesome::SAVideoAd;

namespace {

// The log lines stay null, so HandleEvent writes nothing for the video's loads.
const FullScreenAdKind KIND{
    .setCallback = &SAVideoAd::SetCallback,
    .load = &SAVideoAd::Load,
    .hasAdAvailable = &SAVideoAd::HasAdAvailable,
    .play = &SAVideoAd::Play,
    .placementId = &Manager::SA_VIDEO_ID,
    .showingLabel = "kesto.ads.SuperawesomeAds.RewardAd",
};

}  // namespace

RewardAd::RewardAd(AdCompletion onComplete, AdCompletion onInComplete)
    : FullScreenAd(KIND, std::move(onComplete)), OnInComplete(std::move(onInComplete)) {
    RequestAd();
    // HandleEvent runs OnComplete on the close event alone, without asking how much was watched;
    // these options govern when the video can close.
    SAVideoAd::DisableSmallClickButton();
    SAVideoAd::DisableBackButton();
    SAVideoAd::DisableCloseButton();
    SAVideoAd::EnableCloseAtEnd();
    SAVideoAd::DisableParentalGate();
    SAVideoAd::DisableTestMode();
}

}  // namespace kesto::ads::SuperawesomeAds

#pragma once

#include <memory>
#include <vector>

#include "ads/AdCallbackTypes.h"
#include "ads/IInterestialAd.h"
#include "ads/adapters/google/GoogleAdUnit.h"
#include "engine/core/Subscription.h"
#include "sdk/googleads/InterstitialAd.h"

namespace kesto::ads::google {

// An interstitial of a network served through the Google Mobile Ads SDK. It requests its first
// ad when it is made and a fresh one after each close; a failed load leaves it without an ad for
// the rest of the run.
class GoogleInterestialAd : public IInterestialAd {
public:
    GoogleInterestialAd(GoogleAdUnit unit, AdCompletion onComplete);

    // Loads an ad unless one is loaded or loading (or the network's switch is off).
    void RequestAd();
    bool IsAdReady() override;
    void ShowAd() override;

    bool isLoadingInProgress = false;
    std::unique_ptr<sdk::googleads::InterstitialAd> interstitial;
    AdCompletion OnComplete;

private:
    void HandleLoaded();
    void HandleFailed(std::string message);
    void HandleClosed();

    GoogleAdUnit unit;
    // The current interstitial's events.
    std::vector<engine::Subscription> interstitialEvents;
};

}  // namespace kesto::ads::google

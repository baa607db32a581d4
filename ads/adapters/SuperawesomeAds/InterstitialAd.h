#pragma once

#include <memory>

#include "ads/AdCallbackTypes.h"
#include "ads/IInterestialAd.h"
#include "ads/adapters/RetryBackoff.h"
#include "sdk/superawesome/SAEvent.h"

namespace kesto::ads::SuperawesomeAds {

// The SuperAwesome interstitial: requests only while the device is online and the network is
// switched on; after a failed load it asks again after a wait that grows while the loads keep
// failing (RetryBackoff), after a close it loads the next one.
class InterstitialAd : public IInterestialAd {
public:
    explicit InterstitialAd(AdCompletion onComplete);

    void RequestAd();
    bool IsAdReady() override;
    void ShowAd() override;

    bool isLoadingInProgress = false;
    AdCompletion OnComplete;

private:
    void HandleEvent(sdk::superawesome::SAEvent event);

    RetryBackoff retry;

    // The SDK's callback outlives no adapter: it holds this weakly.
    std::shared_ptr<InterstitialAd*> self;
};

}  // namespace kesto::ads::SuperawesomeAds

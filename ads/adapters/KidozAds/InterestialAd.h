#pragma once

#include <string>

#include "ads/AdCallbackTypes.h"
#include "ads/IInterestialAd.h"
#include "ads/adapters/RetryBackoff.h"
#include "engine/core/Subscription.h"

namespace kesto::ads::KidozAds {

// The Kidoz interstitial: initialises the SDK when it is made, whatever its switch says; loads
// without showing, asks again after a failed load (after a wait that grows while the loads keep
// failing) and loads the next after a close. No reachability check.
class InterestialAd : public IInterestialAd {
public:
    explicit InterestialAd(AdCompletion onComplete);

    void RequestAd();
    bool IsAdReady() override;
    void ShowAd() override;

    bool isAdReady = false;
    bool isLoadingInProgress = false;
    AdCompletion OnComplete;

private:
    RetryBackoff retry;

    void HandleReady(std::string text);
    void HandleClose(std::string text);
    void HandleLoadFailed(std::string text);

    engine::Subscription ready;
    engine::Subscription closed;
    engine::Subscription loadFailed;
};

}  // namespace kesto::ads::KidozAds

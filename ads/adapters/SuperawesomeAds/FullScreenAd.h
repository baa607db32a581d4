#pragma once

#include <memory>
#include <string>

#include "ads/AdCallbackTypes.h"
#include "ads/IInterestialAd.h"
#include "ads/IRewardVideoAd.h"
#include "ads/adapters/RetryBackoff.h"
#include "engine/core/Lifetime.h"
#include "sdk/superawesome/SAEvent.h"

namespace kesto::ads::SuperawesomeAds {

// What sets one kind of SuperAwesome full-screen ad apart: the SDK class whose static operations
// it calls, its placement, the label of its "Showing" event, and the log lines of its loads
// (none where it writes none).
struct FullScreenAdKind {
    void (*setCallback)(sdk::superawesome::SAEventCallback callback);
    void (*load)(int placementId);
    bool (*hasAdAvailable)(int placementId);
    void (*play)(int placementId);
    std::string (*placementId)();
    const char* showingLabel;
    const char* loadedLine = nullptr;
    const char* failedLine = nullptr;
};

// The SuperAwesome interstitial and reward video: requests only while the device is online and
// the network is switched on; after a failed load it asks again after a wait that grows while the
// loads keep failing (RetryBackoff); a close completes the ad, then loads the next one. `Interface`
// is the ad layer's interface of the kind (IInterestialAd or IRewardVideoAd).
template <typename Interface>
class FullScreenAd : public Interface {
public:
    void RequestAd();
    bool IsAdReady() override;
    void ShowAd() override;

    bool isLoadingInProgress = false;
    AdCompletion OnComplete;

protected:
    FullScreenAd(const FullScreenAdKind& kind, AdCompletion onComplete);

private:
    void HandleEvent(sdk::superawesome::SAEvent event);

    FullScreenAdKind kind;
    RetryBackoff retry;

    // The SDK keeps its callback after the adapter went: the callback asks first.
    engine::Lifetime lifetime;
};

extern template class FullScreenAd<IInterestialAd>;
extern template class FullScreenAd<IRewardVideoAd>;

}  // namespace kesto::ads::SuperawesomeAds

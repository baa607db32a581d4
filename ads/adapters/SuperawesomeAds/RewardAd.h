#pragma once

#include <memory>

#include "ads/AdCallbackTypes.h"
#include "ads/IRewardVideoAd.h"
#include "ads/adapters/RetryBackoff.h"
#include "sdk/superawesome/SAEvent.h"

namespace kesto::ads::SuperawesomeAds {

// The SuperAwesome reward video: the same gates and reloading as the interstitial, shown without
// close button until its end. OnInComplete is kept and never invoked.
class RewardAd : public IRewardVideoAd {
public:
    RewardAd(AdCompletion onComplete, AdCompletion onInComplete);

    void RequestAd();
    bool IsAdReady() override;
    void ShowAd() override;

    AdCompletion OnComplete;
    AdCompletion OnInComplete;
    bool isLoadingInProgress = false;

private:
    void HandleEvent(sdk::superawesome::SAEvent event);

    RetryBackoff retry;

    std::shared_ptr<RewardAd*> self;
};

}  // namespace kesto::ads::SuperawesomeAds

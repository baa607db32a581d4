#pragma once

#include "ads/AdCallbackTypes.h"
#include "ads/IRewardVideoAd.h"
#include "ads/adapters/SuperawesomeAds/FullScreenAd.h"

namespace kesto::ads::SuperawesomeAds {

// The SuperAwesome reward video: shown without close button until its end, without the SDK's
// parental gate, out of test mode. OnInComplete is kept and never invoked.
class RewardAd : public FullScreenAd<IRewardVideoAd> {
public:
    RewardAd(AdCompletion onComplete, AdCompletion onInComplete);

    AdCompletion OnInComplete;
};

}  // namespace kesto::ads::SuperawesomeAds

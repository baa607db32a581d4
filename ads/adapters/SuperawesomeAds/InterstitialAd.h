#pragma once

#include "ads/AdCallbackTypes.h"
#include "ads/IInterestialAd.h"
#include "ads/adapters/SuperawesomeAds/FullScreenAd.h"

namespace kesto::ads::SuperawesomeAds {

// The SuperAwesome interstitial, with the back button, without the SDK's parental gate, in
// landscape; it logs its loads.
class InterstitialAd : public FullScreenAd<IInterestialAd> {
public:
    explicit InterstitialAd(AdCompletion onComplete);
};

}  // namespace kesto::ads::SuperawesomeAds

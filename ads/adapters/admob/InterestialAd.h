#pragma once

#include "ads/adapters/google/GoogleInterestialAd.h"

namespace kesto::ads::admob {

// The AdMob interstitial: never switched off, requests tagged for child-directed treatment.
class InterestialAd : public google::GoogleInterestialAd {
public:
    explicit InterestialAd(AdCompletion onComplete);
};

}  // namespace kesto::ads::admob

#pragma once

#include "ads/adapters/google/GoogleInterestialAd.h"

namespace kesto::ads::adex {

// The adex interstitial: gated by adexEnabled, requests tagged like AdMob's.
class InterestialAd : public google::GoogleInterestialAd {
public:
    explicit InterestialAd(AdCompletion onComplete);
};

}  // namespace kesto::ads::adex

#pragma once

#include "ads/adapters/google/GoogleInterestialAd.h"

namespace kesto::ads::readadex {

// The readadex interstitial: gated by readAdexEnabled, plain requests without tag or extra.
class InterestialAd : public google::GoogleInterestialAd {
public:
    explicit InterestialAd(AdCompletion onComplete);
};

}  // namespace kesto::ads::readadex

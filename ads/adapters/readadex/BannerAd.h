#pragma once

#include "ads/adapters/google/GoogleBannerAd.h"

namespace kesto::ads::readadex {

// The readadex banner: gated by readAdexEnabled, plain requests, failures logged, and the view
// asked to show.
class BannerAd : public google::GoogleBannerAd {
public:
    explicit BannerAd(OnBannerReady onBannerReady);
};

}  // namespace kesto::ads::readadex

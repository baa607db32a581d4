#pragma once

#include "ads/adapters/google/GoogleBannerAd.h"

namespace kesto::ads::adex {

// The adex banner: gated by adexEnabled, requests tagged like AdMob's.
class BannerAd : public google::GoogleBannerAd {
public:
    explicit BannerAd(OnBannerReady onBannerReady);
};

}  // namespace kesto::ads::adex

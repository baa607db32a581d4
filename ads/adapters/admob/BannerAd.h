#pragma once

#include "ads/adapters/google/GoogleBannerAd.h"

namespace kesto::ads::admob {

// The AdMob banner: never switched off, requests tagged for child-directed treatment.
class BannerAd : public google::GoogleBannerAd {
public:
    explicit BannerAd(OnBannerReady onBannerReady);
};

}  // namespace kesto::ads::admob

#pragma once

#include <functional>

namespace kesto::ads {

class IBannerAd;

// The adapter whose banner has just loaded.
using OnBannerReady = std::function<void(IBannerAd* ad)>;
// An interstitial or reward video was closed (OnComplete), or a reward video was left before its
// end (OnInComplete, stored and never invoked).
using AdCompletion = std::function<void()>;

}  // namespace kesto::ads

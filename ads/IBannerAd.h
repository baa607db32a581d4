#pragma once

#include "ads/BannerPos.h"

namespace kesto::ads {

// One network's banner. ShowAd starts showing it at `pos` (for most networks with a fresh
// request); HideAd takes it off the screen.
class IBannerAd {
public:
    virtual ~IBannerAd() = default;
    virtual void HideAd() = 0;
    virtual void ShowAd(BannerPos pos) = 0;
};

}  // namespace kesto::ads

#pragma once

#include <memory>

#include "ads/AdCallbackTypes.h"
#include "ads/IBannerAd.h"
#include "ads/adapters/RetryBackoff.h"
#include "sdk/superawesome/SABannerAd.h"

namespace kesto::ads::SuperawesomeAds {

// The SuperAwesome banner: requested when it is made, again after every hide and, after a wait
// that grows while the loads keep failing, after a failed load; ShowAd plays it only when one
// is loaded and not already showing.
class BannerAd : public IBannerAd {
public:
    explicit BannerAd(OnBannerReady onBannerReady);

    void HideAd() override;
    void ShowAd(BannerPos pos) override;

    std::unique_ptr<sdk::superawesome::SABannerAd> banner;
    bool isBannerShowing = false;
    bool _isBannerReady = false;
    OnBannerReady onBannerReady;

private:
    void RequestAd();
    void HandleEvent(int placementId, sdk::superawesome::SAEvent event);

    RetryBackoff retry;
};

}  // namespace kesto::ads::SuperawesomeAds

#pragma once

#include <memory>
#include <vector>

#include "ads/AdCallbackTypes.h"
#include "ads/IBannerAd.h"
#include "ads/adapters/google/GoogleAdUnit.h"
#include "engine/core/Subscription.h"
#include "sdk/googleads/BannerView.h"

namespace kesto::ads::google {

// A banner of a network served through the Google Mobile Ads SDK. Nothing is requested before
// the first ShowAd; each ShowAd drops the earlier banner view and loads a new one, which shows
// itself once loaded.
class GoogleBannerAd : public IBannerAd {
public:
    // With `showsExplicitly` the adapter also listens for failures (logged as `failedLine`) and
    // asks the view to show.
    GoogleBannerAd(GoogleAdUnit unit, OnBannerReady onBannerReady, bool showsExplicitly);

    void HideAd() override;
    void ShowAd(BannerPos pos) override;

    OnBannerReady onBannerReady;
    std::unique_ptr<sdk::googleads::BannerView> banner;

private:
    void HandleLoaded();
    void HandleFailed(std::string message);

    GoogleAdUnit unit;
    bool showsExplicitly;
    // The current banner's events.
    std::vector<engine::Subscription> bannerEvents;
};

}  // namespace kesto::ads::google

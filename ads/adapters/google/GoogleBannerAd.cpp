/*
 * Shows a Google banner by building a new view for each ShowAd and dropping the old one through
 * HideAd. The view's loaded event is logged and passed on to the owner through onBannerReady. Its
 * subscriptions are kept in bannerEvents and replaced together with the view.
 */
#include "ads/adapters/google/GoogleBannerAd.h"

namespace kesto::ads::google {

using sdk::googleads::AdPosition;
using sdk::googleads::AdSize;
using sdk::googleads::BannerView;

GoogleBannerAd::GoogleBannerAd(GoogleAdUnit unit, OnBannerReady onBannerReady, bool showsExplicitly)
    : onBannerReady(std::move(onBannerReady)), unit(std::move(unit)), showsExplicitly(showsExplicitly) {}

void GoogleBannerAd::ShowAd(BannerPos pos) {
    // A switched-off network leaves an earlier banner where it is.
    if (!unit.IsEnabled()) return;
    GoogleAdUnit::Log(unit.showingLine);
    // Removes the earlier view and its subscriptions, so bannerEvents holds those of one view
    // only.
    HideAd();
    banner = std::make_unique<BannerView>(unit.unitId(), AdSize::SmartBanner,
                                          pos == BannerPos::TOP ? AdPosition::Top : AdPosition::Bottom);
    banner->LoadAd(unit.BuildRequest());
    bannerEvents.push_back(banner->OnAdLoaded().Listen(this, &GoogleBannerAd::HandleLoaded));
    if (showsExplicitly) {
        bannerEvents.push_back(banner->OnAdFailedToLoad().Listen(this, &GoogleBannerAd::HandleFailed));
        banner->Show();
    }
}

void GoogleBannerAd::HideAd() {
    if (!banner) return;
    // The subscriptions go before the view whose events they listen to.
    bannerEvents.clear();
    banner->Destroy();
    banner.reset();
}

void GoogleBannerAd::HandleLoaded() {
    GoogleAdUnit::Log(unit.loadedLine);
    if (onBannerReady) onBannerReady(this);
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the SDK event hands its text by value
void GoogleBannerAd::HandleFailed(std::string message) { GoogleAdUnit::Log(unit.failedLine, message); }

}  // namespace kesto::ads::google

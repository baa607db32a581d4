/*
 * Supplies AdMob's ad unit and log lines to GoogleBannerAd, which does the rest.
 */
#include "ads/adapters/admob/BannerAd.h"

#include "ads/adapters/admob/Manager.h"

namespace kesto::ads::admob {

namespace {
google::GoogleAdUnit Unit() {
    google::GoogleAdUnit unit;
    // Called within ShowAd, so the SDK is initialised before the view is made.
    unit.unitId = &Manager::BANNERID;
    unit.loadedLine = "###Admob Banner Loaded";
    unit.showingLine = "###Admob Banner Showing";
    return unit;
}
}  // namespace

BannerAd::BannerAd(OnBannerReady onBannerReady) : GoogleBannerAd(Unit(), std::move(onBannerReady), false) {}

}  // namespace kesto::ads::admob

/*
 * Describes the adex banner to the shared Google banner, which does all the work.
 */
#include "ads/adapters/adex/BannerAd.h"

#include "ads/adapters/adex/Manager.h"
#include "config/AppGlobalConst.h"

namespace kesto::ads::adex {

namespace {
google::GoogleAdUnit Unit() {
    google::GoogleAdUnit unit;
    unit.unitId = &Manager::BANNERID;
    // Read at each ShowAd, so a changed switch counts from the next call.
    unit.enabled = [] { return AppGlobalConst::adexEnabled; };
    return unit;
}
}  // namespace

BannerAd::BannerAd(OnBannerReady onBannerReady) : GoogleBannerAd(Unit(), std::move(onBannerReady), false) {}

}  // namespace kesto::ads::adex

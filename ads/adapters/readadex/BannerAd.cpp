/*
 * Describes the readadex banner to the shared Google banner, which does all the work.
 */
#include "ads/adapters/readadex/BannerAd.h"

#include "ads/adapters/readadex/Manager.h"
#include "config/AppGlobalConst.h"

namespace kesto::ads::readadex {

namespace {
google::GoogleAdUnit Unit() {
    google::GoogleAdUnit unit;
    unit.unitId = &Manager::BANNERID;
    unit.enabled = [] { return AppGlobalConst::readAdexEnabled; };
    // Makes BuildRequest return a plain request, without tag or extra.
    unit.taggedRequest = false;
    unit.failedLine = "ReadAdex banner failed with reason :-";
    return unit;
}
}  // namespace

// The true makes the base listen for failures, without which failedLine would never be written.
BannerAd::BannerAd(OnBannerReady onBannerReady) : GoogleBannerAd(Unit(), std::move(onBannerReady), true) {}

}  // namespace kesto::ads::readadex

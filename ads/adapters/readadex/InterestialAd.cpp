/*
 * Describes the readadex interstitial to the shared Google ad class, handing over the unit id and
 * the on/off switch as functions, so both are looked up when called.
 */
#include "ads/adapters/readadex/InterestialAd.h"

#include "ads/adapters/readadex/Manager.h"
#include "config/AppGlobalConst.h"

namespace kesto::ads::readadex {

namespace {
google::GoogleAdUnit Unit() {
    google::GoogleAdUnit unit;
    unit.unitId = &Manager::INTERESTIALID;
    unit.enabled = [] { return AppGlobalConst::readAdexEnabled; };
    unit.taggedRequest = false;
    unit.failedLine = "##ReadAdex inter ad failed";
    return unit;
}
}  // namespace

InterestialAd::InterestialAd(AdCompletion onComplete) : GoogleInterestialAd(Unit(), std::move(onComplete)) {}

}  // namespace kesto::ads::readadex

/*
 * Describes the adex interstitial to the shared Google interstitial, whose constructor already
 * makes the first request.
 */
#include "ads/adapters/adex/InterestialAd.h"

#include "ads/adapters/adex/Manager.h"
#include "config/AppGlobalConst.h"

namespace kesto::ads::adex {

namespace {
google::GoogleAdUnit Unit() {
    google::GoogleAdUnit unit;
    unit.unitId = &Manager::INTERESTIALID;
    unit.enabled = [] { return AppGlobalConst::adexEnabled; };
    // The SDK's failure text is appended directly to this line.
    unit.failedLine = "##Adex inter ad failed";
    return unit;
}
}  // namespace

InterestialAd::InterestialAd(AdCompletion onComplete) : GoogleInterestialAd(Unit(), std::move(onComplete)) {}

}  // namespace kesto::ads::adex

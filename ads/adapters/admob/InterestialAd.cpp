/*
 * Supplies AdMob's ad unit and log lines to GoogleInterestialAd, which does the rest.
 */
#include "ads/adapters/admob/InterestialAd.h"

#include "ads/adapters/admob/Manager.h"

namespace kesto::ads::admob {

namespace {
google::GoogleAdUnit Unit() {
    google::GoogleAdUnit unit;
    // RequestAd calls this while creating the ad, so the base constructor's first request also
    // initialises the SDK.
    unit.unitId = &Manager::INTERESTIALID;
    unit.requestingLine = "###ADMOB requesting ad";
    unit.loadedLine = "###Admob inter Loaded";
    unit.failedLine = "##Admob inter ad failed";
    unit.showingLine = "###Admob Showing Interstitial";
    return unit;
}
}  // namespace

InterestialAd::InterestialAd(AdCompletion onComplete) : GoogleInterestialAd(Unit(), std::move(onComplete)) {}

}  // namespace kesto::ads::admob

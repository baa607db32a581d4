/*
 * Keeps one Google interstitial loaded, using a new SDK object for each load. RequestAd replaces
 * the old object, the loaded and failed handlers end the loading state, and a close reports
 * completion before it requests the next ad. Readiness is read from the SDK object itself.
 */
#include "ads/adapters/google/GoogleInterestialAd.h"

namespace kesto::ads::google {

GoogleInterestialAd::GoogleInterestialAd(GoogleAdUnit unit, AdCompletion onComplete)
    : OnComplete(std::move(onComplete)), unit(std::move(unit)) {
    RequestAd();
}

void GoogleInterestialAd::RequestAd() {
    GoogleAdUnit::Log(unit.requestingLine);
    if (!unit.IsEnabled()) return;
    if ((interstitial && interstitial->IsLoaded()) || isLoadingInProgress) return;
    if (interstitial) {
        // Dropped first, so that nothing still listens to the old object when it is destroyed and
        // replaced.
        interstitialEvents.clear();
        interstitial->Destroy();
    }
    interstitial = std::make_unique<sdk::googleads::InterstitialAd>(unit.unitId());
    interstitialEvents.push_back(interstitial->OnAdClosed().Listen(this, &GoogleInterestialAd::HandleClosed));
    interstitialEvents.push_back(interstitial->OnAdLoaded().Listen(this, &GoogleInterestialAd::HandleLoaded));
    interstitialEvents.push_back(interstitial->OnAdFailedToLoad().Listen(this, &GoogleInterestialAd::HandleFailed));
    // Called after the three subscriptions, so even an immediate answer reaches its handler.
    interstitial->LoadAd(unit.BuildRequest());
    isLoadingInProgress = true;
}

void GoogleInterestialAd::HandleLoaded() {
    GoogleAdUnit::Log(unit.loadedLine);
    isLoadingInProgress = false;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the SDK event hands its text by value
void GoogleInterestialAd::HandleFailed(std::string message) {
    GoogleAdUnit::Log(unit.failedLine, message);
    // Schedules nothing, but lets a later RequestAd call through, which then replaces the failed
    // object.
    isLoadingInProgress = false;
}

void GoogleInterestialAd::HandleClosed() {
    if (OnComplete) OnComplete();
    RequestAd();
}

bool GoogleInterestialAd::IsAdReady() { return interstitial && interstitial->IsLoaded(); }

void GoogleInterestialAd::ShowAd() {
    GoogleAdUnit::Log(unit.showingLine);
    if (interstitial) interstitial->Show();
}

}  // namespace kesto::ads::google

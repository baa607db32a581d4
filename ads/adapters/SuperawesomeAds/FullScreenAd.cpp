/*
 * Runs the load, show and close cycle shared by the SuperAwesome full-screen ads, calling the SDK
 * through the function pointers in kind. The constructor only registers the callback; the derived
 * class makes the first RequestAd. HandleEvent then keeps the cycle going: a failure leads to a
 * delayed request, a close to an immediate one.
 */
#include "ads/adapters/SuperawesomeAds/FullScreenAd.h"

#include <utility>

#include "ads/adapters/SuperawesomeAds/Manager.h"
#include "config/AppGlobalConst.h"
#include "config/ManagerLocator.h"
#include "engagement/AnalyticsScript.h"
#include "engine/core/Alive.h"
#include "engine/core/Log.h"
#include "services/KestoInternet.h"

namespace kesto::ads::SuperawesomeAds {

using sdk::superawesome::SAEvent;

template <typename Interface>
FullScreenAd<Interface>::FullScreenAd(const FullScreenAdKind& kind, AdCompletion onComplete)
    : OnComplete(std::move(onComplete)), kind(kind) {
    // The callback holds a guarded reference instead of a raw this, so an event that arrives after
    // the adapter's end finds null and is dropped.
    kind.setCallback([self = engine::Alive<FullScreenAd>(this, lifetime)](int, SAEvent event) {
        if (auto* ad = self.Get()) ad->HandleEvent(event);
    });
}

template <typename Interface>
void FullScreenAd<Interface>::RequestAd() {
    if (!KestoInternet::Status() || !AppGlobalConst::superAwesomeEnabled || IsAdReady() || isLoadingInProgress) return;
    const auto placement = Manager::Placement(kind.placementId());
    if (!placement) return;
    kind.load(*placement);
    isLoadingInProgress = true;
}

template <typename Interface>
void FullScreenAd<Interface>::HandleEvent(SAEvent event) {
    if (event == SAEvent::adLoaded) {
        retry.OnFill();
        if (kind.loadedLine) engine::Log::Info(kind.loadedLine);
        isLoadingInProgress = false;
    } else if (event == SAEvent::adFailedToLoad) {
        if (kind.failedLine) engine::Log::Info(kind.failedLine);
        // Cleared before the retry is scheduled, as RequestAd does nothing while a load counts as
        // running.
        isLoadingInProgress = false;
        retry.AfterFailure([this] { RequestAd(); });
    } else if (event == SAEvent::adClosed) {
        if (OnComplete) OnComplete();
        RequestAd();
    }
}

template <typename Interface>
bool FullScreenAd<Interface>::IsAdReady() {
    // No ready flag is kept: the SDK is asked each time, and an id that is no number counts as not
    // ready.
    const auto placement = Manager::Placement(kind.placementId());
    return placement && kind.hasAdAvailable(*placement);
}

template <typename Interface>
void FullScreenAd<Interface>::ShowAd() {
    ManagerLocator<AnalyticsScript>::Get().SendEvent("sa_ad", "Showing", kind.showingLabel);
    if (const auto placement = Manager::Placement(kind.placementId())) kind.play(*placement);
}

// The template bodies live here, so another Interface needs its own line here and an extern one in
// the header.
template class FullScreenAd<IInterestialAd>;
template class FullScreenAd<IRewardVideoAd>;

}  // namespace kesto::ads::SuperawesomeAds

#include "ads/adapters/SuperawesomeAds/InterstitialAd.h"

#include "ads/adapters/SuperawesomeAds/Manager.h"
#include "config/AppGlobalConst.h"
#include "engagement/AnalyticsScript.h"
#include "engine/core/Log.h"
#include "sdk/superawesome/SAInterstitialAd.h"
#include "services/KestoInternet.h"

namespace kesto::ads::SuperawesomeAds {

using sdk::superawesome::SAEvent;
using sdk::superawesome::SAInterstitialAd;

InterstitialAd::InterstitialAd(AdCompletion onComplete)
    : OnComplete(std::move(onComplete)), self(std::make_shared<InterstitialAd*>(this)) {
    std::weak_ptr<InterstitialAd*> weak = self;
    SAInterstitialAd::SetCallback([weak](int, SAEvent event) {
        if (auto live = weak.lock()) (*live)->HandleEvent(event);
    });
    SAInterstitialAd::EnableBackButton();
    SAInterstitialAd::DisableParentalGate();
    SAInterstitialAd::SetOrientationLandscape();
    engine::Log::Info("###Sa interstitial");
    RequestAd();
}

void InterstitialAd::RequestAd() {
    if (!KestoInternet::Status() || !AppGlobalConst::superAwesomeEnabled || IsAdReady() || isLoadingInProgress) return;
    const auto placement = Manager::Placement(Manager::SA_INT_ID());
    if (!placement) return;
    SAInterstitialAd::Load(*placement);
    isLoadingInProgress = true;
}

void InterstitialAd::HandleEvent(SAEvent event) {
    if (event == SAEvent::adLoaded) {
        retry.OnFill();
        engine::Log::Info("Superawesome Ad loaded");
        isLoadingInProgress = false;
    } else if (event == SAEvent::adFailedToLoad) {
        engine::Log::Info("Superawesome failed to load");
        isLoadingInProgress = false;
        retry.AfterFailure([this] { RequestAd(); });
    } else if (event == SAEvent::adClosed) {
        if (OnComplete) OnComplete();
        RequestAd();
    }
}

bool InterstitialAd::IsAdReady() {
    const auto placement = Manager::Placement(Manager::SA_INT_ID());
    return placement && SAInterstitialAd::HasAdAvailable(*placement);
}

void InterstitialAd::ShowAd() {
    if (auto* analytics = AnalyticsScript::Instance()) {
        analytics->SendEvent("sa_ad", "Showing", "kesto.ads.SuperawesomeAds.InterstitialAd");
    }
    if (const auto placement = Manager::Placement(Manager::SA_INT_ID())) SAInterstitialAd::Play(*placement);
}

}  // namespace kesto::ads::SuperawesomeAds

#include "ads/adapters/SuperawesomeAds/RewardAd.h"

#include "ads/adapters/SuperawesomeAds/Manager.h"
#include "config/AppGlobalConst.h"
#include "engagement/AnalyticsScript.h"
#include "sdk/superawesome/SAVideoAd.h"
#include "services/KestoInternet.h"

namespace kesto::ads::SuperawesomeAds {

using sdk::superawesome::SAEvent;
using sdk::superawesome::SAVideoAd;

RewardAd::RewardAd(AdCompletion onComplete, AdCompletion onInComplete)
    : OnComplete(std::move(onComplete)),
      OnInComplete(std::move(onInComplete)),
      self(std::make_shared<RewardAd*>(this)) {
    RequestAd();
    std::weak_ptr<RewardAd*> weak = self;
    SAVideoAd::SetCallback([weak](int, SAEvent event) {
        if (auto live = weak.lock()) (*live)->HandleEvent(event);
    });
    SAVideoAd::DisableSmallClickButton();
    SAVideoAd::DisableBackButton();
    SAVideoAd::DisableCloseButton();
    SAVideoAd::EnableCloseAtEnd();
    SAVideoAd::DisableParentalGate();
    SAVideoAd::DisableTestMode();
}

void RewardAd::RequestAd() {
    if (!KestoInternet::Status() || !AppGlobalConst::superAwesomeEnabled || IsAdReady() || isLoadingInProgress) return;
    const auto placement = Manager::Placement(Manager::SA_VIDEO_ID());
    if (!placement) return;
    SAVideoAd::Load(*placement);
    isLoadingInProgress = true;
}

void RewardAd::HandleEvent(SAEvent event) {
    if (event == SAEvent::adLoaded) {
        retry.OnFill();
        isLoadingInProgress = false;
    } else if (event == SAEvent::adFailedToLoad) {
        isLoadingInProgress = false;
        retry.AfterFailure([this] { RequestAd(); });
    } else if (event == SAEvent::adClosed) {
        if (OnComplete) OnComplete();
        RequestAd();
    }
}

bool RewardAd::IsAdReady() {
    const auto placement = Manager::Placement(Manager::SA_VIDEO_ID());
    return placement && SAVideoAd::HasAdAvailable(*placement);
}

void RewardAd::ShowAd() {
    if (auto* analytics = AnalyticsScript::Instance()) {
        analytics->SendEvent("sa_ad", "Showing", "kesto.ads.SuperawesomeAds.RewardAd");
    }
    if (const auto placement = Manager::Placement(Manager::SA_VIDEO_ID())) SAVideoAd::Play(*placement);
}

}  // namespace kesto::ads::SuperawesomeAds

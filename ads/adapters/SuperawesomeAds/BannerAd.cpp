/*
 * Loads a SuperAwesome banner ahead of time and plays it when asked. RequestAd makes a fresh
 * banner object, whose events reach HandleEvent: a load sets the ready flag and tells the owner, a
 * failure clears it and schedules another RequestAd. HideAd closes the current banner and starts
 * the cycle again.
 */
#include "ads/adapters/SuperawesomeAds/BannerAd.h"

#include "ads/adapters/SuperawesomeAds/Manager.h"
#include "config/AppGlobalConst.h"
#include "engine/core/Log.h"
#include "services/KestoInternet.h"

namespace kesto::ads::SuperawesomeAds {

using sdk::superawesome::SAEvent;

BannerAd::BannerAd(OnBannerReady onBannerReady) : onBannerReady(std::move(onBannerReady)) { RequestAd(); }

void BannerAd::RequestAd() {
    // Being offline or switched off is no failure: no retry is scheduled, and the next attempt
    // comes with the next HideAd.
    if (!KestoInternet::Status() || !AppGlobalConst::superAwesomeEnabled) return;
    const auto placement = Manager::Placement(Manager::SA_BAN_ID());
    if (!placement) return;
    // Only the newest banner object is kept; one whose load failed goes now.
    banner = std::make_unique<sdk::superawesome::SABannerAd>();
    banner->SetParentalGate(false);
    banner->Load(*placement);
    banner->SetTesting(false);
    // The banner object dies with this adapter, and its events with it.
    banner->SetCallback([this](int placementId, SAEvent event) { HandleEvent(placementId, event); });
}

void BannerAd::HandleEvent(int /*placementId*/, SAEvent event) {
    if (event == SAEvent::adFailedToLoad) {
        _isBannerReady = false;
        // The raw this is enough here, because the retry member dies with the adapter and a
        // waiting retry then lapses.
        retry.AfterFailure([this] { RequestAd(); });
    } else if (event == SAEvent::adLoaded) {
        _isBannerReady = true;
        retry.OnFill();
        if (onBannerReady) onBannerReady(this);
    }
}

void BannerAd::ShowAd(BannerPos pos) {
    if (isBannerShowing || !banner || !_isBannerReady) return;
    if (pos == BannerPos::BOTTOM) {
        banner->SetPositionBottom();
    } else {
        banner->SetPositionTop();
    }
    engine::Log::Info("SA BANner is showing");
    banner->Play();
    isBannerShowing = true;
}

void BannerAd::HideAd() {
    if (banner) {
        isBannerShowing = false;
        banner->Close();
        banner.reset();
    }
    // Runs even when there was no banner to close, so HideAd also starts a load after an earlier
    // request was turned down.
    RequestAd();
}

}  // namespace kesto::ads::SuperawesomeAds

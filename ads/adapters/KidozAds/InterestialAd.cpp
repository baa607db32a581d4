/*
 * Keeps one Kidoz interstitial in stock, driven by the SDK's ready, failed and close events.
 * RequestAd starts a load, and the handlers then move the two flags: isLoadingInProgress covers
 * the time from the load call to its answer, isAdReady the time from ready to close. RequestAd
 * turns a request down while either flag is set, so a handler has to clear its flags before a new
 * load can start.
 */
#include "ads/adapters/KidozAds/InterestialAd.h"

#include "config/AppGlobalConst.h"
#include "config/ManagerLocator.h"
#include "engagement/AnalyticsScript.h"
#include "engine/core/Log.h"
#include "sdk/kidoz/Kidoz.h"

namespace kesto::ads::KidozAds {

using sdk::kidoz::Kidoz;

InterestialAd::InterestialAd(AdCompletion onComplete) {
    Kidoz::Init(AppGlobalConst::KIDOZ_DEVELOPER_ID(), AppGlobalConst::KIDZO_KEY());
    // The listeners are in place before RequestAd below, so the answer to the first load finds its
    // handler.
    ready = Kidoz::interstitialReady().Listen(this, &InterestialAd::HandleReady);
    closed = Kidoz::interstitialOnClose().Listen(this, &InterestialAd::HandleClose);
    loadFailed = Kidoz::interstitialOnLoadFail().Listen(this, &InterestialAd::HandleLoadFailed);
    OnComplete = std::move(onComplete);
    engine::Log::Info("Kidoz Inter");
    RequestAd();
}

void InterestialAd::RequestAd() {
    // With the switch off no load starts and no failure event follows, so a chain of retries ends
    // here.
    if (!AppGlobalConst::kidozEnabled || isAdReady || isLoadingInProgress) return;
    Kidoz::LoadInterstitialAd(false);
    isLoadingInProgress = true;
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the SDK event hands its text by value
void InterestialAd::HandleReady(std::string /*text*/) {
    isAdReady = true;
    isLoadingInProgress = false;
    retry.OnFill();
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the SDK event hands its text by value
void InterestialAd::HandleLoadFailed(std::string /*text*/) {
    engine::Log::Info("Kidoz Inter Failed to load");
    isAdReady = false;
    isLoadingInProgress = false;
    retry.AfterFailure([this] { RequestAd(); });
}

// NOLINTNEXTLINE(performance-unnecessary-value-param): the SDK event hands its text by value
void InterestialAd::HandleClose(std::string /*text*/) {
    // Cleared before RequestAd, which would otherwise return at once and leave no next ad loading.
    isAdReady = false;
    if (OnComplete) OnComplete();
    RequestAd();
}

bool InterestialAd::IsAdReady() { return isAdReady; }

void InterestialAd::ShowAd() {
    engine::Log::Info("##Showing Kidoz interstitial ad");
    ManagerLocator<AnalyticsScript>::Get().SendEvent("read_ad", "Showing", "kesto.ads.KidozAds.InterestialAd");
    Kidoz::ShowInterstitial();
}

}  // namespace kesto::ads::KidozAds

/*
 * The banners follow one switch, bannerAdEnabled, which SetBannerActive sets and the event
 * handlers only read. Network, interstitial and resume events arrive through subscriptions made
 * during set-up and end in ShowBannerAds or HideBannerAd, which go through all the adapters. An
 * adapter with a loaded banner reports back through OnAdReady. Everything shared lives in the
 * State behind S().
 */
#include "ads/BannerService.h"

#include "ads/InterestialService.h"
#include "config/remote/RemoteService.h"
#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "services/appstate/AppStateService.h"
#include "services/netStatus/NetStatusService.h"
#include "storage/LocalStorage.h"

namespace kesto::ads {

using appstate::APPSTATETYPE;
using netStatus::NETSTATUS;

namespace {
// The key of the service's subscriptions.
const char SUBSCRIBER = 0;
}  // namespace

void BannerService::Init() { EnsureCreated(); }

void BannerService::EnsureCreated() {
    if (S().created) return;
    // Set before the work starts, so that a call coming back in during set-up returns at once and
    // does not build a second set of adapters.
    S().created = true;
    engine::Log::Info("[ads] setting up the banner service");
    S().bannerAdEnabled = false;
    S()._bannerAds =
        AdNetworkFactoryService::GetBannerAds(remote::RemoteService::BANNER_NETWORKS_KEY(), &BannerService::OnAdReady);
    netStatus::NetStatusService::SubscribeNetStatusChange(&SUBSCRIBER, &BannerService::NetStatusChange);
    // This also creates the interstitial service if it does not exist yet, since its subscribe
    // call sets it up on demand.
    InterestialService::SubscribeInterestialStatusChange(&SUBSCRIBER, &BannerService::InterestialStatusChange);
    appstate::AppStateService::SubscribeAppStatusChange(&SUBSCRIBER, &BannerService::AppStatusChange);
}

void BannerService::SetBannerActive(bool val) {
    EnsureCreated();
    // Remembered even while the network is away: nothing is shown then, and NetStatusChange brings
    // the banners up once the status is AVAILABLE.
    S().bannerAdEnabled = val;
    if (!val) {
        HideBannerAd();
    } else if (S()._netAvailable) {
        ShowBannerAds();
    }
}

void BannerService::ShowBannerAds() {
    // The first start of the app shows no banner.
    if (LocalStorage::GetSessionCount() < 2) return;
    for (const auto& ad : S()._bannerAds) ad->ShowAd(BannerPos::BOTTOM);
}

void BannerService::HideBannerAd() {
    for (const auto& ad : S()._bannerAds) ad->HideAd();
}

void BannerService::OnAdReady(IBannerAd* ad) {
    // Adapters are told apart by address. With A, B and C, a report from B hides A and C; a later
    // report from A hides B and C, so the latest reporter stays.
    for (const auto& other : S()._bannerAds) {
        if (other.get() != ad) other->HideAd();
    }
}

void BannerService::NetStatusChange(NETSTATUS c) {
    // Recorded even while banners are off, because SetBannerActive relies on it when they are
    // switched on later.
    S()._netAvailable = c == NETSTATUS::AVAILABLE;
    if (!S().bannerAdEnabled) return;
    if (S()._netAvailable) {
        ShowBannerAds();
    } else {
        HideBannerAd();
    }
}

void BannerService::InterestialStatusChange(INTERESTIALTYPE c) {
    if (!S().bannerAdEnabled) return;
    if (c == INTERESTIALTYPE::SHOW) {
        HideBannerAd();
    } else {
        ShowBannerAds();
    }
}

void BannerService::AppStatusChange(APPSTATETYPE c) {
    if (c != APPSTATETYPE::RESUME) return;
    if (S().bannerAdEnabled) {
        ShowBannerAds();
    } else {
        HideBannerAd();
    }
}

BannerService::State& BannerService::S() {
    static State* state = new State;
    // Back to the state before the first use, adapters dropped (they may still call the ad
    // stand-ins as they go, which are reset after the app).
    [[maybe_unused]] static const bool resetRegistered =
        engine::StaticResets::Register(engine::StaticResets::Layer::App, [] {
            // The adapters go while created is still true, so a call into the service from one of
            // them does not start a new set-up.
            S()._bannerAds.clear();
            S() = State{};
        });
    return *state;
}

}  // namespace kesto::ads

#pragma once

#include "ads/AdNetworkFactoryService.h"
#include "ads/INTERESTIALTYPE.h"
#include "services/appstate/APPSTATETYPE.h"
#include "services/netStatus/NETSTATUS.h"

namespace kesto::ads {

// Keeps a banner at the bottom of the screen while a video plays, from the second start of the
// app on. It asks every banner adapter to show; the first that reports a loaded banner makes it
// hide all the others. Network, interstitial and resume events show or hide the banners while
// they are switched on. Made at the first use; its adapters are fixed for the run. UI thread.
class BannerService {
public:
    // The one-time set-up; later calls do nothing.
    static void Init();
    // Banners on (a video starts) or off (the player closed).
    static void SetBannerActive(bool val);

private:
    static void EnsureCreated();
    static void ShowBannerAds();
    static void HideBannerAd();
    static void OnAdReady(IBannerAd* ad);
    static void NetStatusChange(netStatus::NETSTATUS c);
    static void InterestialStatusChange(INTERESTIALTYPE c);
    static void AppStatusChange(appstate::APPSTATETYPE c);

    struct State {
        bool created = false;
        AdNetworkFactoryService::BannerAds _bannerAds;
        bool bannerAdEnabled = false;
        bool _netAvailable = false;
    };
    // Made once and never released, like the adapters it owns.
    static State& S();
};

}  // namespace kesto::ads

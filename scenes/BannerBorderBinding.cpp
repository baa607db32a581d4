/*
 * Relays banner visibility to the player screen, both on each notification and once on waking.
 */
#include "scenes/BannerBorderBinding.h"

#include "player/VideoSceneUIManager.h"
#include "sdk/adserver/AdScreen.h"

namespace kesto::scenes {

using sdk::adserver::AdScreen;

void BannerBorderBinding::Awake() {
    bannerShown = AdScreen::BannerShown().Listen(this, &BannerBorderBinding::OnBannerShown);
    // Covers a banner already up before this subscription.
    OnBannerShown(AdScreen::BannerCount() > 0);
}

void BannerBorderBinding::OnBannerShown(bool shown) {
    if (screen) screen->OnBannerStatusChanged(shown);
}

}  // namespace kesto::scenes

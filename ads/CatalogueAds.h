#pragma once

#include <functional>

namespace kesto::ads {

// The catalogue's two calls into the ad layer: the interstitial service's ShowAdIfApplicable and
// the banner service's SetBannerActive. Each call is a trace event ("ads"), so the pacing of the
// callers can be followed. UI thread.
class CatalogueAds {
public:
    // Shows the first ready interstitial and runs `onClosed` 0.5 s after it closed; runs it at
    // once when none is ready. The event, with whether an ad came up, follows the call.
    static void ShowInterstitialIfReady(const std::function<void()>& onClosed);
    // Banners on while a video plays, off when the player closes.
    static void SetBannersVisible(bool visible);
};

}  // namespace kesto::ads

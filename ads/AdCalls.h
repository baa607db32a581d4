#pragma once

#include <functional>

namespace kesto::ads {

// The catalogue's two calls into the ad layer, in one place until the interstitial and banner
// services exist. No ad is ever ready yet, so the interstitial call finishes at once. Each call
// is a trace event ("ads"), so the pacing of the callers can be followed. UI thread.
class AdCalls {
public:
    // Shows the first ready interstitial and runs `onClosed` when it is over; runs it at once
    // when none is ready.
    static void ShowInterstitialIfReady(const std::function<void()>& onClosed);
    // Banners on while a video plays, off when the player closes.
    static void SetBannersVisible(bool visible);
};

}  // namespace kesto::ads

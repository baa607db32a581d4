/*
 * Both calls emit an "ads" trace event, and the interstitial one then runs a non-empty callback
 * before it returns.
 */
#include "ads/AdCalls.h"

#include "engine/core/Trace.h"

namespace kesto::ads {

void AdCalls::ShowInterstitialIfReady(const std::function<void()>& onClosed) {
    engine::Trace::Emit({{"ev", "ads"}, {"op", "interstitial"}, {"shown", false}});
    if (onClosed) onClosed();
}

void AdCalls::SetBannersVisible(bool visible) {
    engine::Trace::Emit({{"ev", "ads"}, {"op", "banner"}, {"visible", visible}});
}

}  // namespace kesto::ads

#include "ads/CatalogueAds.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "ads/BannerService.h"
#include "ads/InterestialService.h"
#include "engine/core/Trace.h"

namespace kesto::ads {

void CatalogueAds::ShowInterstitialIfReady(const std::function<void()>& onClosed) {
    // With nothing to show the service runs the callback before it returns; a callback that has
    // not run by then waits for an ad that came up.
    struct Call {
        bool returned = false;
        bool ranAtOnce = false;
    };
    auto call = std::make_shared<Call>();
    InterestialService::ShowAdIfApplicable([call, onClosed] {
        if (!call->returned) call->ranAtOnce = true;
        if (onClosed) onClosed();
    });
    call->returned = true;
    engine::Trace::Emit([&] {
        return engine::Trace::Json{{"ev", "ads"}, {"op", "interstitial"}, {"shown", !call->ranAtOnce}};
    });
}

void CatalogueAds::SetBannersVisible(bool visible) {
    engine::Trace::Emit([&] { return engine::Trace::Json{{"ev", "ads"}, {"op", "banner"}, {"visible", visible}}; });
    BannerService::SetBannerActive(visible);
}

}  // namespace kesto::ads

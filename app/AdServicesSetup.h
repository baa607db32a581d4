#pragma once

namespace kesto {

// The one-time set-up of the two ad services, shared by start-up and the early-configuration
// component. Both services read the remote settings, so this runs after AppGlobalConst is
// initialised.
class AdServicesSetup {
public:
    static void SetUpInterstitialService();
    static void SetUpBannerService();
};

}  // namespace kesto

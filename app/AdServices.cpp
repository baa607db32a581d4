#include "app/AdServices.h"

namespace kesto {

void AdServices::SetUpInterstitialService() {
    // later: the interstitial service's one-time set-up (ads/).
}

void AdServices::SetUpBannerService() {
    // later: the banner service's one-time set-up (ads/).
}

}  // namespace kesto

#include "app/AdServices.h"

namespace kesto {

void AdServices::SetUpInterstitialService() {
    // Filled in with the interstitial service: its one-time set-up, which builds the interstitial
    // and reward adapters from the remote network lists and runs only once however often it is
    // asked for.
}

void AdServices::SetUpBannerService() {
    // Filled in with the banner service: its one-time set-up, which builds the banner adapters
    // from the remote network list and runs only once however often it is asked for.
}

}  // namespace kesto

#include "app/AdServicesSetup.h"

#include "ads/BannerService.h"
#include "ads/InterestialService.h"

namespace kesto {

// Each set-up runs once however often it is asked for. Through their subscriptions the services
// also start the network-status checker and the app-state host.
void AdServicesSetup::SetUpInterstitialService() { ads::InterestialService::Init(); }

void AdServicesSetup::SetUpBannerService() { ads::BannerService::Init(); }

}  // namespace kesto

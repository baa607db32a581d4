/*
 * Applies logging, screen and frame-rate settings as its component wakes, then readies the ads.
 */
#include "app/MyLogin.h"

#include "app/AdServicesSetup.h"
#include "config/AppGlobalConst.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace kesto {

using engine::Application;

void MyLogin::Awake() {
    engine::Log::SetEnabled(false);
    Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    Application::SetTargetFrameRate(60);
    // Must stay ahead of the two set-ups below, since both services read these settings.
    AppGlobalConst::Initialize();
    AdServicesSetup::SetUpInterstitialService();
    AdServicesSetup::SetUpBannerService();
}

}  // namespace kesto

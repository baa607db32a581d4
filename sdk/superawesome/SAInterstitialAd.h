#pragma once

#include "sdk/superawesome/SAFullScreenAds.h"

namespace kesto::sdk::superawesome {

// The SDK's interstitials, through static operations: one callback for every placement.
class SAInterstitialAd {
public:
    static void SetCallback(SAEventCallback callback);
    static void EnableBackButton();
    static void DisableParentalGate();
    static void SetOrientationLandscape();
    static void Load(int placementId);
    static bool HasAdAvailable(int placementId);
    static void Play(int placementId);

    static const SAFullScreenAds::Settings& Settings();
};

}  // namespace kesto::sdk::superawesome

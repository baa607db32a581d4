#pragma once

#include "sdk/superawesome/SAFullScreenAds.h"

namespace kesto::sdk::superawesome {

// The SDK's videos, through static operations: one callback for every placement. A video plays
// for SAFullScreenAds::VIDEO_SECONDS, then reports adEnded and, with close at end, closes.
class SAVideoAd {
public:
    static void SetCallback(SAEventCallback callback);
    static void DisableSmallClickButton();
    static void DisableBackButton();
    static void DisableCloseButton();
    static void EnableCloseAtEnd();
    static void DisableParentalGate();
    static void DisableTestMode();
    static void Load(int placementId);
    static bool HasAdAvailable(int placementId);
    static void Play(int placementId);

    static const SAFullScreenAds::Settings& Settings();
};

}  // namespace kesto::sdk::superawesome

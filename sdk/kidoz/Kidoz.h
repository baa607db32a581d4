#pragma once

#include <string>

#include "engine/core/Multicast.h"

namespace kesto::sdk::kidoz {

// Our stand-in for the Kidoz SDK: one interstitial for the whole account. Initialise it with the
// developer id and the security token, load without or with showing at once, show it. The events
// carry a text and arrive on the UI thread on a later frame. The token is kept for the session
// only: it is never logged or traced.
class Kidoz {
public:
    static void Init(const std::string& developerId, const std::string& securityToken);
    static void LoadInterstitialAd(bool autoShow);
    static void ShowInterstitial();

    static engine::Multicast<std::string>& interstitialReady();
    static engine::Multicast<std::string>& interstitialOnClose();
    static engine::Multicast<std::string>& interstitialOnLoadFail();

    // Tests.
    static int InitCount();
    static std::string DeveloperId();
    static bool HasSecurityToken();
};

}  // namespace kesto::sdk::kidoz

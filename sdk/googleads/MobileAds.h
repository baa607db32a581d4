#pragma once

#include <string>
#include <vector>

#include "sdk/adserver/AdKind.h"
#include "sdk/adserver/AdServer.h"
#include "sdk/googleads/AdRequest.h"

namespace kesto::sdk::googleads {

// Our stand-in for the Google Mobile Ads SDK: the SDK's initialisation, and the record of every
// request its ad objects sent, so tests can see what each carried. Three networks are served
// through it; which one a request goes to follows from its ad unit's form. UI thread only.
class MobileAds {
public:
    struct SentRequest {
        std::string network;
        adserver::AdKind kind = adserver::AdKind::Banner;
        std::string unit;
        AdRequest request;
    };

    static void Initialize(const std::string& appId);
    static bool IsInitialized();
    static std::string AppId();

    // "adex" for a unit "ca-mb-app-pub-...", "readadex" for a unit path "/network/name",
    // "admob" for every other unit.
    static std::string NetworkOfUnit(const std::string& unit);

    // Every request sent since the start (or the last reset), in order.
    static const std::vector<SentRequest>& SentRequests();
    // The ad objects send their requests here: recorded, then asked of the ad server under the
    // unit's network.
    static adserver::AdServer::RequestId Send(adserver::AdKind kind, const std::string& unit, const AdRequest& request,
                                              adserver::AdServer::Answer answer);
};

}  // namespace kesto::sdk::googleads

#pragma once

#include <map>

#include "sdk/adserver/AdKind.h"
#include "sdk/adserver/AdScreen.h"
#include "sdk/adserver/AdServer.h"
#include "sdk/superawesome/SAEvent.h"

namespace kesto::sdk::superawesome {

// The full-screen ads of the SuperAwesome SDK, one per placement, as its static interstitial
// and video operations share them: one callback, the display settings, load, availability and
// play. Events go to the callback on the UI thread on a later frame.
class SAFullScreenAds {
public:
    struct Settings {
        bool backButton = false;
        bool parentalGate = true;
        bool landscape = false;
        bool smallClickButton = true;
        bool closeButton = true;
        bool closeAtEnd = false;
        bool testMode = false;
    };

    // How long a video plays before it ends (adEnded, then closing when closeAtEnd is set).
    static constexpr double VIDEO_SECONDS = 5;

    explicit SAFullScreenAds(adserver::AdKind kind) : kind(kind) {}

    void SetCallback(SAEventCallback value) { callback = std::move(value); }
    Settings settings;

    // Asks the ad server for an ad of the placement; adAlreadyLoaded when one is loaded, nothing
    // while a load is on its way.
    void Load(int placementId);
    bool HasAdAvailable(int placementId) const;
    // Covers the window with the placement's ad; adFailedToShow when none is loaded.
    void Play(int placementId);

    void Reset();

private:
    struct Placement {
        bool available = false;
        adserver::AdServer::RequestId request = 0;
    };

    void Report(int placementId, SAEvent event);
    void OnVideoEnded(int placementId, adserver::AdScreen::PanelId panel);

    adserver::AdKind kind;
    SAEventCallback callback;
    std::map<int, Placement> placements;
};

}  // namespace kesto::sdk::superawesome

/*
 * Keeps a loaded flag and a request id for each placement and moves them through load, play and
 * end. Load asks the local ad server, and its answer sets the flag; Play uses the flag up, puts
 * the ad on the screen and reports to the shared callback. For the Reward kind, Play also arranges
 * one later call to OnVideoEnded, from the video itself or from a timer.
 */
#include "sdk/superawesome/SAFullScreenAds.h"

#include <nlohmann/json.hpp>
#include <string>

namespace kesto::sdk::superawesome {

using adserver::AdKind;
using adserver::AdScreen;
using adserver::AdServer;

void SAFullScreenAds::Report(int placementId, SAEvent event) {
    // The callback in place when the event arrives is the one that hears it.
    AdServer::Deliver([this, placementId, event] {
        if (callback) callback(placementId, event);
    });
}

void SAFullScreenAds::Load(int placementId) {
    // Indexing creates the entry on first use, with nothing loaded and no request (id 0).
    Placement& placement = placements[placementId];
    if (placement.available) {
        Report(placementId, SAEvent::adAlreadyLoaded);
        return;
    }
    if (placement.request) return;
    placement.request =
        AdServer::Request(NETWORK, kind, std::to_string(placementId), nlohmann::json::object(),
                          [this, placementId](bool loaded, const std::string&) {
                              Placement& answered = placements[placementId];
                              // The entry is settled before the callback runs, so a callback that
                              // calls Load after a failure starts a new request instead of meeting
                              // the old id.
                              answered.request = 0;
                              answered.available = loaded;
                              if (callback) {
                                  callback(placementId, loaded ? SAEvent::adLoaded : SAEvent::adFailedToLoad);
                              }
                          });
}

bool SAFullScreenAds::HasAdAvailable(int placementId) const {
    auto found = placements.find(placementId);
    return found != placements.end() && found->second.available;
}

void SAFullScreenAds::Play(int placementId) {
    Placement& placement = placements[placementId];
    if (!placement.available) {
        Report(placementId, SAEvent::adFailedToShow);
        return;
    }
    // A loaded ad is good for one play: a second Play without another Load reports adFailedToShow.
    placement.available = false;
    const bool closeButton = kind == AdKind::Reward ? settings.closeButton : true;
    const AdScreen::PanelId panel =
        AdScreen::ShowFullScreen(NETWORK, kind, std::to_string(placementId), closeButton, [this, placementId] {
            if (callback) callback(placementId, SAEvent::adClosed);
        });
    Report(placementId, SAEvent::adShown);
    if (kind == AdKind::Reward) {
        // A VAST video ends when it has played; the local ad server's after a fixed time.
        const bool timedByVideo = AdScreen::WhenVideoEnds(panel, [this, placementId, panel] {
            AdServer::Deliver([this, placementId, panel] { OnVideoEnded(placementId, panel); });
        });
        if (!timedByVideo) {
            AdServer::Deliver([this, placementId, panel] { OnVideoEnded(placementId, panel); }, VIDEO_SECONDS);
        }
    }
}

void SAFullScreenAds::OnVideoEnded(int placementId, AdScreen::PanelId panel) {
    // An ad closed early has no end: if the panel goes after 3 seconds, the 5-second call finds it
    // gone and adEnded is not sent.
    if (!AdScreen::IsFullScreenShown(panel)) return;
    if (callback) callback(placementId, SAEvent::adEnded);
    if (settings.closeAtEnd) AdScreen::Close(panel);
}

void SAFullScreenAds::Reset() {
    // Requests are cancelled before the map is cleared, because an answer arriving later would
    // create its entry again.
    for (auto& [id, placement] : placements) AdServer::Cancel(placement.request);
    placements.clear();
    callback = nullptr;
    settings = Settings{};
}

}  // namespace kesto::sdk::superawesome

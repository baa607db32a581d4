/*
 * Drives one banner through the ad server and the ad screen: Load asks for an ad, Play shows it
 * once the answer was good, and Close takes it down. Everything lives in a shared State that the
 * pending callbacks hold only weakly, so an answer or event that arrives after the banner object
 * is gone finds nothing and is dropped. Events from Play and Close go through Report on a later
 * frame, while the result of a load is passed on directly from the server's answer.
 */
#include "sdk/superawesome/SABannerAd.h"

#include <nlohmann/json.hpp>
#include <string>

#include "sdk/adserver/AdScreen.h"
#include "sdk/adserver/AdServer.h"

namespace kesto::sdk::superawesome {

using adserver::AdKind;
using adserver::AdScreen;
using adserver::AdServer;

struct SABannerAd::State {
    SAEventCallback callback;
    bool parentalGate = true;
    bool testing = false;
    bool top = false;
    int placement = 0;
    bool loaded = false;
    // 0 once the answer to the latest Load has arrived, and before the first Load.
    AdServer::RequestId request = 0;
    // 0 while no banner is on screen; Play, Close and IsShowing all go by this.
    AdScreen::PanelId shown = 0;

    // The callback in place when the event arrives, on a later frame.
    static void Report(const std::weak_ptr<State>& weak, SAEvent event) {
        // The placement is read on delivery as well, so a Load with another id made in between
        // changes the id reported.
        AdServer::Deliver([weak, event] {
            auto live = weak.lock();
            if (live && live->callback) live->callback(live->placement, event);
        });
    }
};

SABannerAd::SABannerAd() : state(std::make_shared<State>()) {}

SABannerAd::~SABannerAd() {
    AdServer::Cancel(state->request);
    AdScreen::HideBanner(state->shown);
    AdServer::TraceAd(NETWORK, AdKind::Banner, "destroy", {{"unit", std::to_string(state->placement)}});
}

void SABannerAd::SetParentalGate(bool enabled) { state->parentalGate = enabled; }
void SABannerAd::SetTesting(bool enabled) { state->testing = enabled; }
void SABannerAd::SetPositionTop() { state->top = true; }
void SABannerAd::SetPositionBottom() { state->top = false; }
void SABannerAd::SetCallback(SAEventCallback callback) { state->callback = std::move(callback); }

void SABannerAd::Load(int placementId) {
    // Drops the earlier request, so that its answer is not taken for that of the new placement. A
    // banner already on screen stays there.
    AdServer::Cancel(state->request);
    state->placement = placementId;
    // Until the new answer comes, Play reports adFailedToShow, even if an earlier ad had loaded.
    state->loaded = false;
    std::weak_ptr<State> weak = state;
    state->request =
        AdServer::Request(NETWORK, AdKind::Banner, std::to_string(placementId), nlohmann::json::object(),
                          [weak](bool loaded, const std::string&) {
                              auto live = weak.lock();
                              if (!live) return;
                              live->request = 0;
                              live->loaded = loaded;
                              if (live->callback) {
                                  live->callback(live->placement, loaded ? SAEvent::adLoaded : SAEvent::adFailedToLoad);
                              }
                          });
}

void SABannerAd::Play() {
    if (!state->loaded) {
        State::Report(state, SAEvent::adFailedToShow);
        return;
    }
    // Playing a banner that is already up changes nothing and reports no event.
    if (state->shown) return;
    // The edge is read only here, so a position set while the banner is up counts from the next
    // Play.
    state->shown = AdScreen::ShowBanner(NETWORK, std::to_string(state->placement),
                                        state->top ? AdScreen::Edge::Top : AdScreen::Edge::Bottom);
    State::Report(state, SAEvent::adShown);
}

void SABannerAd::Close() {
    if (!state->shown) return;
    AdScreen::HideBanner(state->shown);
    // `loaded` is left as it is, so Play can show the banner again without another Load.
    state->shown = 0;
    State::Report(state, SAEvent::adClosed);
}

bool SABannerAd::IsParentalGateEnabled() const { return state->parentalGate; }
bool SABannerAd::IsTestingEnabled() const { return state->testing; }
bool SABannerAd::IsShowing() const { return state->shown != 0; }

}  // namespace kesto::sdk::superawesome

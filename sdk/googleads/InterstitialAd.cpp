/*
 * Runs a full-screen ad from request to closed event, with its data in a shared State. LoadAd
 * sends the request, the answer sets `loaded` and raises one of two events, and Show uses the
 * loaded ad up. Callbacks hold State weakly and check `destroyed`, so neither a late answer nor a
 * late close raises an event after Destroy.
 */
#include "sdk/googleads/InterstitialAd.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "sdk/adserver/AdScreen.h"
#include "sdk/adserver/AdServer.h"
#include "sdk/googleads/MobileAds.h"

namespace kesto::sdk::googleads {

using adserver::AdKind;
using adserver::AdScreen;
using adserver::AdServer;

struct InterstitialAd::State {
    std::string unit;
    std::string network;
    bool loaded = false;
    bool destroyed = false;
    AdServer::RequestId request = 0;
    engine::Multicast<> loadedEvent;
    engine::Multicast<std::string> failedEvent;
    engine::Multicast<> closedEvent;
};

InterstitialAd::InterstitialAd(std::string adUnitId) : state(std::make_shared<State>()) {
    // Must come before the move on the next line, which empties adUnitId.
    state->network = MobileAds::NetworkOfUnit(adUnitId);
    state->unit = std::move(adUnitId);
}

InterstitialAd::~InterstitialAd() { Destroy(); }

engine::Multicast<>& InterstitialAd::OnAdLoaded() { return state->loadedEvent; }
engine::Multicast<std::string>& InterstitialAd::OnAdFailedToLoad() { return state->failedEvent; }
engine::Multicast<>& InterstitialAd::OnAdClosed() { return state->closedEvent; }

void InterstitialAd::LoadAd(const AdRequest& request) {
    if (state->destroyed) return;
    AdServer::Cancel(state->request);
    // A new load gives up an ad loaded earlier: until the answer comes, IsLoaded is false and Show
    // only logs.
    state->loaded = false;
    std::weak_ptr<State> weak = state;
    state->request =
        MobileAds::Send(AdKind::Interstitial, state->unit, request, [weak](bool loaded, const std::string& message) {
            auto live = weak.lock();
            if (!live || live->destroyed) return;
            // Cleared before the events run, so a listener may call LoadAd at once without its new
            // id being overwritten. `live` keeps State and its event lists in being even if a
            // listener ends this ad.
            live->request = 0;
            live->loaded = loaded;
            if (loaded) {
                live->loadedEvent.Invoke();
            } else {
                live->failedEvent.Invoke(message);
            }
        });
}

bool InterstitialAd::IsLoaded() const { return state->loaded && !state->destroyed; }

void InterstitialAd::Show() {
    if (!IsLoaded()) {
        engine::Log::Info("[ads] the interstitial of " + state->unit + " is not ready to be shown");
        return;
    }
    // Used up before the ad opens, so a second Show finds nothing loaded and needs a new LoadAd
    // first.
    state->loaded = false;
    std::weak_ptr<State> weak = state;
    AdScreen::ShowFullScreen(state->network, AdKind::Interstitial, state->unit, true, [weak] {
        // Holding the state keeps the event list alive while its listeners run, also when one of
        // them destroys this ad.
        auto live = weak.lock();
        if (live && !live->destroyed) live->closedEvent.Invoke();
    });
}

void InterstitialAd::Destroy() {
    // Lets the destructor follow an explicit Destroy without a second "destroy" trace.
    if (state->destroyed) return;
    AdServer::Cancel(state->request);
    state->destroyed = true;
    state->loaded = false;
    AdServer::TraceAd(state->network, AdKind::Interstitial, "destroy", {{"unit", state->unit}});
}

const std::string& InterstitialAd::AdUnitId() const { return state->unit; }

}  // namespace kesto::sdk::googleads

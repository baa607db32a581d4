/*
 * Loads a banner and puts it on screen, with all data in a shared State. LoadAd sends the request
 * through MobileAds, and the answer marks the banner as loaded, displays it and raises the event.
 * The callback holds State only weakly, so a late answer does not outlive the banner.
 */
#include "sdk/googleads/BannerView.h"

#include <nlohmann/json.hpp>

#include "sdk/adserver/AdScreen.h"
#include "sdk/adserver/AdServer.h"
#include "sdk/googleads/MobileAds.h"

namespace kesto::sdk::googleads {

using adserver::AdKind;
using adserver::AdScreen;
using adserver::AdServer;

struct BannerView::State {
    std::string unit;
    std::string network;
    AdPosition position = AdPosition::Bottom;
    bool loaded = false;
    bool destroyed = false;
    AdServer::RequestId request = 0;
    AdScreen::PanelId shown = 0;
    engine::Multicast<> loadedEvent;
    engine::Multicast<std::string> failedEvent;

    void Display() {
        // Makes repeated calls harmless: a second panel is never opened while `shown` is set, and
        // a Show before the load is not remembered, since the answer displays the banner itself.
        if (shown || !loaded || destroyed) return;
        shown = AdScreen::ShowBanner(network, unit,
                                     position == AdPosition::Top ? AdScreen::Edge::Top : AdScreen::Edge::Bottom);
    }
};

BannerView::BannerView(std::string adUnitId, AdSize /*size*/, AdPosition position) : state(std::make_shared<State>()) {
    // Must come before the move on the next line, which empties adUnitId.
    state->network = MobileAds::NetworkOfUnit(adUnitId);
    state->unit = std::move(adUnitId);
    state->position = position;
}

BannerView::~BannerView() { Destroy(); }

engine::Multicast<>& BannerView::OnAdLoaded() { return state->loadedEvent; }
engine::Multicast<std::string>& BannerView::OnAdFailedToLoad() { return state->failedEvent; }

void BannerView::LoadAd(const AdRequest& request) {
    if (state->destroyed) return;
    AdServer::Cancel(state->request);
    std::weak_ptr<State> weak = state;
    state->request =
        MobileAds::Send(AdKind::Banner, state->unit, request, [weak](bool loaded, const std::string& message) {
            auto live = weak.lock();
            if (!live || live->destroyed) return;
            // Cleared before the events run, so a listener that calls LoadAd again keeps the id of
            // its new request.
            live->request = 0;
            if (loaded) {
                live->loaded = true;
                live->Display();
                live->loadedEvent.Invoke();
            } else {
                live->failedEvent.Invoke(message);
            }
        });
}

void BannerView::Show() { state->Display(); }

void BannerView::Destroy() {
    // The destructor calls this too, so after an explicit Destroy the "destroy" trace is not
    // written twice.
    if (state->destroyed) return;
    AdServer::Cancel(state->request);
    AdScreen::HideBanner(state->shown);
    state->shown = 0;
    state->destroyed = true;
    AdServer::TraceAd(state->network, AdKind::Banner, "destroy", {{"unit", state->unit}});
}

bool BannerView::IsShowing() const { return state->shown != 0; }

}  // namespace kesto::sdk::googleads

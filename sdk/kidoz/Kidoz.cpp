/*
 * Drives a single interstitial slot for the whole process, kept in one static state. Init must
 * come before LoadInterstitialAd, whose answer sets `loaded` and raises ready or load-failed;
 * ShowInterstitial then uses the ad up and raises closed when it ends. With auto-show on, the
 * answer calls ShowInterstitial itself.
 */
#include "sdk/kidoz/Kidoz.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "sdk/adserver/AdScreen.h"
#include "sdk/adserver/AdServer.h"

namespace kesto::sdk::kidoz {

using adserver::AdKind;
using adserver::AdScreen;
using adserver::AdServer;

namespace {

// Has to match the name in the ads file's list of networks, or the behaviour set there would not
// be found.
constexpr const char* NETWORK = "kidoz";

struct SdkState {
    int initCount = 0;
    std::string developerId;
    std::string securityToken;
    bool loaded = false;
    bool autoShow = false;
    AdServer::RequestId request = 0;
    engine::Multicast<std::string> ready;
    engine::Multicast<std::string> closed;
    engine::Multicast<std::string> loadFailed;
};

SdkState& State() {
    static SdkState state;
    return state;
}

// Goes through Deliver so that listeners run on a later frame, not inside the LoadInterstitialAd
// call that failed.
void Fail(const std::string& message) {
    AdServer::Deliver([message] { State().loadFailed.Invoke(message); });
}

}  // namespace

void Kidoz::Init(const std::string& developerId, const std::string& securityToken) {
    auto& state = State();
    ++state.initCount;
    state.developerId = developerId;
    state.securityToken = securityToken;
    engine::Log::Info("[ads] Kidoz initialised for developer " + developerId);
}

void Kidoz::LoadInterstitialAd(bool autoShow) {
    auto& state = State();
    if (state.initCount == 0) {
        Fail("Kidoz is not initialised");
        return;
    }
    // A nonzero id means a request is open. A second call then does nothing, and its autoShow is
    // dropped too: the value of the first call stands.
    if (state.request) return;
    state.autoShow = autoShow;
    state.request = AdServer::Request(NETWORK, AdKind::Interstitial, "", nlohmann::json::object(),
                                      [](bool loaded, const std::string& message) {
                                          auto& answered = State();
                                          // Cleared before the events, or a listener that loads
                                          // again from inside one would be turned away as if a
                                          // request were still open.
                                          answered.request = 0;
                                          answered.loaded = loaded;
                                          if (!loaded) {
                                              answered.loadFailed.Invoke(message);
                                              return;
                                          }
                                          answered.ready.Invoke("interstitial ready");
                                          // Comes after the ready event. If a listener has already
                                          // shown the ad, `loaded` is false by now and this call
                                          // only logs.
                                          if (answered.autoShow) ShowInterstitial();
                                      });
}

void Kidoz::ShowInterstitial() {
    auto& state = State();
    if (!state.loaded) {
        engine::Log::Info("[ads] Kidoz has no interstitial to show");
        return;
    }
    // Cleared before the ad opens, so one load gives one show.
    state.loaded = false;
    AdScreen::ShowFullScreen(NETWORK, AdKind::Interstitial, "", true,
                             [] { State().closed.Invoke("interstitial closed"); });
}

engine::Multicast<std::string>& Kidoz::interstitialReady() { return State().ready; }
engine::Multicast<std::string>& Kidoz::interstitialOnClose() { return State().closed; }
engine::Multicast<std::string>& Kidoz::interstitialOnLoadFail() { return State().loadFailed; }

int Kidoz::InitCount() { return State().initCount; }
std::string Kidoz::DeveloperId() { return State().developerId; }
bool Kidoz::HasSecurityToken() { return !State().securityToken.empty(); }

namespace {

// Not initialised, no request open.
[[maybe_unused]] const bool resetRegistered = engine::StaticResets::Register(engine::StaticResets::Layer::Sdk, [] {
    // Must come before the state is replaced, which loses the id; otherwise the old answer could
    // still arrive and mark the fresh state as loaded.
    AdServer::Cancel(State().request);
    State() = SdkState{};
});

}  // namespace

}  // namespace kesto::sdk::kidoz

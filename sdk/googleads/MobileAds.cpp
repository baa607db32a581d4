/*
 * Keeps the state of the ads SDK in one static object and routes requests to the ad server. Send
 * derives the network from the unit, records the request and passes it on; the registered reset
 * puts the state back to its start.
 */
#include "sdk/googleads/MobileAds.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"

namespace kesto::sdk::googleads {

namespace {

struct SdkState {
    bool initialized = false;
    std::string appId;
    std::vector<MobileAds::SentRequest> sent;
};

SdkState& State() {
    // Made at the first call, so code that runs during static initialisation can use it too.
    static SdkState state;
    return state;
}

}  // namespace

void MobileAds::Initialize(const std::string& appId) {
    State().initialized = true;
    State().appId = appId;
    engine::Log::Info("[ads] Google Mobile Ads initialised");
}

bool MobileAds::IsInitialized() { return State().initialized; }

std::string MobileAds::AppId() { return State().appId; }

std::string MobileAds::NetworkOfUnit(const std::string& unit) {
    // Prefixes decide: "ca-mb-app-pub-12" gives "adex" and "/12/top" gives "readadex", while
    // "ca-app-pub-12" matches neither and falls to "admob".
    if (unit.starts_with("ca-mb-app-pub-")) return "adex";
    if (unit.starts_with("/")) return "readadex";
    return "admob";
}

const std::vector<MobileAds::SentRequest>& MobileAds::SentRequests() { return State().sent; }

adserver::AdServer::RequestId MobileAds::Send(adserver::AdKind kind, const std::string& unit, const AdRequest& request,
                                              adserver::AdServer::Answer answer) {
    const std::string network = NetworkOfUnit(unit);
    // Recorded before it is asked, so the list also holds requests that later fail or are
    // cancelled.
    State().sent.push_back({network, kind, unit, request});
    return adserver::AdServer::Request(network, kind, unit, request.Details(), std::move(answer));
}

namespace {

// Not initialised, nothing sent.
[[maybe_unused]] const bool resetRegistered =
    engine::StaticResets::Register(engine::StaticResets::Layer::Sdk, [] { State() = SdkState{}; });

}  // namespace

}  // namespace kesto::sdk::googleads

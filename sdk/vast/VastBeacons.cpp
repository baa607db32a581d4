/*
 * Keeps a list of tracking requests and moves it on from the frame loop. Fire writes one trace
 * entry, then sends a request for each URL and adds it to the list; Poll drops the finished ones
 * and sends failed ones again after a pause. The list is shared by the whole process and emptied
 * by the registered reset.
 */
#include "sdk/vast/VastBeacons.h"

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Trace.h"
#include "engine/net/WebRequest.h"
#include "engine/time/Time.h"

namespace kesto::sdk::vast {

namespace {

// In one of two states: `request` is set while an answer is awaited, and null while it waits for
// `retryAt`.
struct Beacon {
    std::string url;
    int attempts = 0;
    double retryAt = 0;
    std::shared_ptr<engine::WebRequest> request;
};

std::vector<Beacon>& Beacons() {
    static std::vector<Beacon> beacons;
    return beacons;
}

void Send(Beacon& beacon) {
    ++beacon.attempts;
    beacon.request = engine::WebRequest::Get(beacon.url, engine::BodyKind::Bytes);
}

bool WorthRetrying(const engine::WebRequest& request) {
    return request.Result() == engine::WebRequestResult::ConnectionError || request.Status() >= 500;
}

}  // namespace

void VastBeacons::Fire(const std::string& event, const std::vector<std::string>& urls, const VastMacroValues& macros,
                       const nlohmann::json& context, std::optional<int> errorCode) {
    nlohmann::json trace = {{"ev", "vast"}, {"op", errorCode ? "error" : "track"}};
    if (errorCode) {
        trace["code"] = *errorCode;
    } else {
        trace["event"] = event;
    }
    // Written last, so a context key with the same name as one above replaces it.
    for (const auto& [key, value] : context.items()) trace[key] = value;
    engine::Trace::Emit(std::move(trace));
    for (const std::string& url : urls) {
        Beacon beacon;
        // Macros are filled once here; a retry sends the same URL again.
        beacon.url = VastMacros::Fill(url, macros, errorCode);
        Send(beacon);
        Beacons().push_back(std::move(beacon));
    }
}

void VastBeacons::Poll() {
    auto& beacons = Beacons();
    const double now = engine::Time::RealTimeSinceStart();
    for (auto it = beacons.begin(); it != beacons.end();) {
        Beacon& beacon = *it;
        if (beacon.request) {
            if (!beacon.request->IsDone()) {
                ++it;
                continue;
            }
            // `attempts` already counts the request that just ended: with a limit of 3, failures
            // of the first and second are retried and the third is dropped.
            const bool retry = WorthRetrying(*beacon.request) && beacon.attempts < MAX_ATTEMPTS;
            if (!retry) {
                if (beacon.request->Result() != engine::WebRequestResult::Success) {
                    engine::Log::Info("[vast] a tracking request failed: " + beacon.request->ErrorText());
                }
                it = beacons.erase(it);
                continue;
            }
            // Dropping the request puts the beacon in its waiting state. A failure noticed at 10.0
            // is sent again by the first Poll at 12.0 or later.
            beacon.request.reset();
            beacon.retryAt = now + RETRY_SECONDS;
        } else if (now >= beacon.retryAt) {
            Send(beacon);
        }
        ++it;
    }
}

std::size_t VastBeacons::Pending() { return Beacons().size(); }

namespace {

// No tracking request under way or waiting.
[[maybe_unused]] const bool resetRegistered =
    engine::StaticResets::Register(engine::StaticResets::Layer::Sdk, [] { Beacons().clear(); });

}  // namespace

}  // namespace kesto::sdk::vast

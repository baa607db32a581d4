#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "sdk/adserver/AdKind.h"
#include "sdk/adserver/AdsFile.h"

namespace kesto::sdk::vast {
struct VastCreative;
}

namespace kesto::sdk::adserver {

// The local ad server behind our stand-ins of the ad SDKs. A request is answered after the
// latency of its network and kind, filled or not by the fill rate (a request made while the
// device is offline fails with "Network Error"); the fills of one network and
// kind follow from the seed alone, so a run repeats exactly. Every answer and every other SDK
// event is delivered on the UI thread on a later frame, never inside the call that caused it.
// A network and kind for which the operator gave a VAST tag asks that tag instead (sdk/vast): the
// request is filled once the ad and its media are loaded, and the show takes the loaded ad
// (TakeVastAd). UI thread only.
class AdServer {
public:
    using RequestId = std::uint64_t;
    // true and empty: filled; false and the failure message: not filled.
    using Answer = std::function<void(bool loaded, const std::string& message)>;

    // The behaviour of this run (the ads file), with the fills begun again from its seed.
    static void Configure(const AdsFile& file);

    // A request of `network` for one ad of `kind`. Traces "request" with the unit and the
    // `details` (what the request carried), and later "loaded" or "failed" just before `answer`
    // runs. `unit` may be empty (an account-wide request).
    static RequestId Request(const std::string& network, AdKind kind, const std::string& unit,
                             const nlohmann::json& details, Answer answer);
    // Drops a request whose ad object went away: its answer never comes.
    static void Cancel(RequestId id);

    // The VAST ad loaded for that network, kind and unit; null when the last request of that
    // ad object went to the local behaviour or failed. A full-screen ad is handed out once; a
    // banner's stays for its next display.
    static std::shared_ptr<vast::VastCreative> TakeVastAd(const std::string& network, AdKind kind,
                                                          const std::string& unit);

    // Runs `work` on the UI thread `delaySeconds` from now, and at the earliest on the next frame.
    static void Deliver(std::function<void()> work, double delaySeconds = 0);

    // Scenario control. Answers the oldest open request of that network and kind on the next
    // frame, as loaded or failed; false when none is open.
    static bool AnswerNow(const std::string& network, AdKind kind, bool loaded);
    // Requests made from now on are all filled (on), or none is (off); a network left alone
    // follows its fill rate.
    static void SetFill(const std::string& network, bool on);

    // One trace event {"ev":"ads","network":..,"kind":..,"op":..} with `fields` added.
    static void TraceAd(const std::string& network, AdKind kind, const char* op);
    static void TraceAd(const std::string& network, AdKind kind, const char* op, const nlohmann::json& fields);

    // Frame loop (the delivery host): runs the deliveries that are due.
    static void RunDue();
};

}  // namespace kesto::sdk::adserver

/*
 * Answers ad requests in place of the networks and runs callbacks on later frames. Request settles
 * the result at once, or asks the network's VAST tag, and files an OpenRequest; Resolve later
 * takes that request out, traces the result and calls its Answer. Local answers and other delayed
 * work wait in one queue of Deliveries, from which RunDue runs whatever has fallen due. A creative
 * loaded from a tag is stored by network, kind and unit, where AdScreen asks for it through
 * TakeVastAd. All of it lives in one State() without a lock, so calls have to come from one
 * thread.
 */
#include "sdk/adserver/AdServer.h"

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/StaticResets.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "sdk/adserver/AdDeliveryHost.h"
#include "sdk/vast/VastClient.h"

namespace kesto::sdk::adserver {

using engine::Time;
using nlohmann::json;

namespace {

using DeliveryId = std::uint64_t;

// Work that runs once both limits are reached, the time in real seconds and the frame. The id lets
// it be withdrawn while it waits.
struct Delivery {
    DeliveryId id = 0;
    double dueTime = 0;
    std::int64_t dueFrame = 0;
    std::function<void()> work;
};

struct OpenRequest {
    AdServer::RequestId id = 0;
    std::string network;
    AdKind kind = AdKind::Banner;
    std::string unit;
    AdServer::Answer answer;
    // The queued answer, or 0 while the request waits for its VAST tag. Delivery ids start at 1,
    // so 0 matches no delivery.
    DeliveryId delivery = 0;
    // The message for a failed answer, chosen when the request is made; a failed tag load puts its
    // own in place.
    std::string failure;
    // A request asked of the network's VAST tag instead of the local behaviour.
    vast::VastClient::LoadId vastLoad = 0;
};

using VastKey = std::tuple<std::string, AdKind, std::string>;

struct ServerState {
    AdsFile file;
    // One generator for each network and kind, made at the first draw.
    std::map<std::pair<std::string, AdKind>, std::mt19937_64> fills;
    std::map<std::string, bool> forcedFill;
    std::vector<Delivery> deliveries;
    std::vector<OpenRequest> open;
    DeliveryId nextDelivery = 1;
    AdServer::RequestId nextRequest = 1;
    // The loaded VAST ads by network, kind and unit, until one is shown.
    std::map<VastKey, std::shared_ptr<vast::VastCreative>> vastAds;
};

ServerState& State() {
    static ServerState state;
    return state;
}

// FNV-1a: a hash that is the same in every build, so a seed gives the same fills everywhere.
std::uint64_t StableHash(const std::string& text) {
    std::uint64_t hash = 14695981039346656037ull;
    // Unsigned, so that bytes above 127 give the same hash whether plain char is signed or not.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Each network and kind draws from its own sequence, so the fills of one do not depend on how
// many requests the others made.
bool DrawFill(const std::string& network, AdKind kind, double fill) {
    auto& state = State();
    auto key = std::make_pair(network, kind);
    auto found = state.fills.find(key);
    if (found == state.fills.end()) {
        // The hashed text is, for example, "admob/banner", so one seed in the ads file starts a
        // different sequence for each pair, and the same ones on every run.
        const std::uint64_t seed = state.file.seed ^ StableHash(network + "/" + ToString(kind));
        found = state.fills.emplace(key, std::mt19937_64(seed)).first;
    }
    // The top 53 of the 64 random bits, scaled by 2^-53, give a number from 0 up to but not
    // including 1. A fill of 1 therefore always succeeds and a fill of 0 never does; at 0.25 a
    // draw of 0.2 fills and a draw of 0.25 does not.
    const double draw = static_cast<double>(found->second() >> 11) * 0x1.0p-53;
    return draw < fill;
}

bool Decide(const std::string& network, AdKind kind) {
    auto& state = State();
    // A forced network takes no number from its sequence, so the draws stay where they were.
    if (auto forced = state.forcedFill.find(network); forced != state.forcedFill.end()) return forced->second;
    return DrawFill(network, kind, state.file.Behaviour(network, kind).fill);
}

DeliveryId Schedule(std::function<void()> work, double delaySeconds) {
    AdDeliveryHost::Ensure();
    auto& state = State();
    const DeliveryId id = state.nextDelivery++;
    // Whatever the delay, the work waits for a later frame: scheduled in frame 10 with a delay of
    // 0 or less, it runs in frame 11 at the earliest.
    state.deliveries.push_back(
        {id, Time::RealTimeSinceStart() + std::max(0.0, delaySeconds), Time::FrameCount() + 1, std::move(work)});
    return id;
}

void Unschedule(DeliveryId id) {
    std::erase_if(State().deliveries, [id](const Delivery& delivery) { return delivery.id == id; });
}

// Takes the request out of the open list and answers it.
void Resolve(AdServer::RequestId id, bool loaded) {
    auto& open = State().open;
    auto found = std::find_if(open.begin(), open.end(), [id](const OpenRequest& r) { return r.id == id; });
    if (found == open.end()) return;
    // Moved out and erased before the answer runs, because the answer may call Request or Cancel,
    // and both change this list.
    OpenRequest request = std::move(*found);
    open.erase(found);
    const std::string message = loaded ? "" : request.failure;
    json fields = json::object();
    if (!request.unit.empty()) fields["unit"] = request.unit;
    if (!loaded) fields["message"] = message;
    // Traced ahead of the answer, so that whatever the answer does, such as showing the ad, comes
    // later in the trace.
    AdServer::TraceAd(request.network, request.kind, loaded ? "loaded" : "failed", fields);
    if (request.answer) request.answer(loaded, message);
}

DeliveryId ScheduleAnswer(AdServer::RequestId id, bool loaded, double delaySeconds) {
    // Holds the id and not the request, which may move within the list or be gone by then; Resolve
    // passes over an id it can't find.
    return Schedule([id, loaded] { Resolve(id, loaded); }, delaySeconds);
}

// The pointer is good only until the open list changes.
OpenRequest* FindOpen(AdServer::RequestId id) {
    auto& open = State().open;
    auto found = std::find_if(open.begin(), open.end(), [id](const OpenRequest& r) { return r.id == id; });
    return found == open.end() ? nullptr : &*found;
}

// Asks the tag; the answer comes when the ad and its media are loaded, or when the tag failed.
vast::VastClient::LoadId RequestFromTag(AdServer::RequestId id, const std::string& tag, const std::string& network,
                                        AdKind kind, const std::string& unit) {
    const auto format = kind == AdKind::Banner ? vast::VastFormat::Image : vast::VastFormat::Video;
    const json context = {{"network", network}, {"kind", ToString(kind)}};
    return vast::VastClient::Load(tag, format, context,
                                  [id, key = VastKey{network, kind, unit}](std::shared_ptr<vast::VastCreative> creative,
                                                                           const vast::VastFailure* failure) {
                                      OpenRequest* request = FindOpen(id);
                                      // The request was cancelled or answered in the meantime, so
                                      // the result is dropped and nothing is stored.
                                      if (!request) return;
                                      request->vastLoad = 0;
                                      const bool loaded = creative != nullptr;
                                      if (loaded) {
                                          // Stored before Resolve, whose answer may show the ad at
                                          // once and look for the creative here.
                                          State().vastAds[key] = std::move(creative);
                                      } else {
                                          request->failure =
                                              "No fill (VAST error " + std::to_string(vast::Code(failure->error)) + ")";
                                      }
                                      Resolve(id, loaded);
                                  });
}

}  // namespace

void AdServer::Configure(const AdsFile& file) {
    auto& state = State();
    state.file = file;
    // The sequences start again from the new file's seed at their next draw. Fills forced with
    // SetFill stay in force, and local answers already queued keep their result.
    state.fills.clear();
}

AdServer::RequestId AdServer::Request(const std::string& network, AdKind kind, const std::string& unit,
                                      const json& details, Answer answer) {
    auto& state = State();
    const RequestId id = state.nextRequest++;
    json fields = details.is_object() ? details : json::object();
    if (!unit.empty()) fields["unit"] = unit;
    TraceAd(network, kind, "request", fields);
    // A request made without a network never reaches the ad server.
    const bool offline = engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable;
    // Offline, Decide is not called, so no draw is used up and the sequence carries on unchanged
    // when the network is back.
    const bool loaded = !offline && Decide(network, kind);
    const AdBehaviour behaviour = state.file.Behaviour(network, kind);
    state.open.push_back(
        {id, network, kind, unit, std::move(answer), 0, offline ? "Network Error" : behaviour.failure});
    if (auto tag = vast::VastClient::TagFor(network, ToString(kind)); tag && !offline) {
        // A new load replaces what this ad object had loaded before.
        state.vastAds.erase(VastKey{network, kind, unit});
        const vast::VastClient::LoadId load = RequestFromTag(id, *tag, network, kind, unit);
        // Looked up again because a load that answers within the call above has already taken the
        // request out.
        if (OpenRequest* request = FindOpen(id)) request->vastLoad = load;
        return id;
    }
    const double latency = behaviour.latency;
    state.open.back().delivery = ScheduleAnswer(id, loaded, latency);
    return id;
}

void AdServer::Cancel(RequestId id) {
    auto& open = State().open;
    auto found = std::find_if(open.begin(), open.end(), [id](const OpenRequest& r) { return r.id == id; });
    if (found == open.end()) return;
    // Both ways to an answer are stopped, the queued one and the tag's, so none follows once the
    // request is erased.
    Unschedule(found->delivery);
    vast::VastClient::Cancel(found->vastLoad);
    open.erase(found);
}

void AdServer::Deliver(std::function<void()> work, double delaySeconds) { Schedule(std::move(work), delaySeconds); }

bool AdServer::AnswerNow(const std::string& network, AdKind kind, bool loaded) {
    auto& open = State().open;
    auto found = std::find_if(open.begin(), open.end(),
                              [&](const OpenRequest& r) { return r.network == network && r.kind == kind; });
    if (found == open.end()) return false;
    // The earlier result is withdrawn and the wanted one queued for the next frame. The request
    // stays open until then, so another call before that frame finds it again and replaces the
    // result once more.
    Unschedule(found->delivery);
    vast::VastClient::Cancel(std::exchange(found->vastLoad, 0));
    found->delivery = ScheduleAnswer(found->id, loaded, 0);
    return true;
}

std::shared_ptr<vast::VastCreative> AdServer::TakeVastAd(const std::string& network, AdKind kind,
                                                         const std::string& unit) {
    auto& ads = State().vastAds;
    auto found = ads.find(VastKey{network, kind, unit});
    // On nullptr AdScreen builds its plain panel instead.
    if (found == ads.end()) return nullptr;
    auto creative = std::move(found->second);
    // A banner's picture stays for the next display of the same banner; a video is shown once.
    if (kind != AdKind::Banner) ads.erase(found);
    return creative;
}

// Counts for requests made from now on, until the state is reset.
void AdServer::SetFill(const std::string& network, bool on) { State().forcedFill[network] = on; }

void AdServer::TraceAd(const std::string& network, AdKind kind, const char* op) {
    TraceAd(network, kind, op, json::object());
}

void AdServer::TraceAd(const std::string& network, AdKind kind, const char* op, const json& fields) {
    json event = {{"ev", "ads"}, {"network", network}, {"kind", ToString(kind)}, {"op", op}};
    // A field with the name of one of the four above replaces it.
    for (const auto& [key, value] : fields.items()) event[key] = value;
    engine::Trace::Emit(std::move(event));
}

void AdServer::RunDue() {
    auto& state = State();
    const double now = Time::RealTimeSinceStart();
    const std::int64_t frame = Time::FrameCount();
    // Due deliveries in the order of their due time, equal times in the order made. Work that a
    // delivery schedules waits for the next frame.
    std::vector<Delivery> due;
    for (const auto& delivery : state.deliveries) {
        // The margin absorbs rounding: 0.1 + 0.2 comes out just above 0.3 and would otherwise wait
        // one frame more. Copies are collected because the work may add to the queue or remove
        // from it, which would upset a walk over it.
        if (delivery.dueFrame <= frame && delivery.dueTime <= now + 1e-9) due.push_back(delivery);
    }
    std::stable_sort(due.begin(), due.end(),
                     [](const Delivery& a, const Delivery& b) { return a.dueTime < b.dueTime; });
    for (const auto& delivery : due) {
        // An earlier delivery of this frame may have cancelled this one.
        auto still = std::find_if(state.deliveries.begin(), state.deliveries.end(),
                                  [&](const Delivery& d) { return d.id == delivery.id; });
        if (still == state.deliveries.end()) continue;
        // Off the queue before it runs, so it can't run twice. `delivery` is the copy in `due`, so
        // neither this erase nor the work's own changes to the queue touch it.
        state.deliveries.erase(still);
        delivery.work();
    }
}

namespace {

// The built-in behaviour, nothing open, nothing waiting.
[[maybe_unused]] const bool resetRegistered = engine::StaticResets::Register(engine::StaticResets::Layer::Sdk, [] {
    auto& state = State();
    // Waiting work is dropped without running, and open requests go without an answer.
    state = ServerState{};
});

}  // namespace

}  // namespace kesto::sdk::adserver

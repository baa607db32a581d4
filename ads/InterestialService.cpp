/*
 * A request goes through ShowAdIfApplicable to ShowInterestial, which parks the caller's callback
 * in State and starts one adapter. When that adapter reports its close, OnComplete starts a
 * delayed routine that runs the parked callback, empties the slots and publishes HIDE. If no ad
 * can be started, the callback runs directly and no routine is involved. The adapters, the pending
 * callbacks and the last network status are shared through S(), and the entry points that need
 * adapters call EnsureCreated first.
 */
#include "ads/InterestialService.h"

#include <nlohmann/json.hpp>

#include "ads/adapters/InternalAds/InterstitialAd.h"
#include "config/remote/RemoteService.h"
#include "engine/core/Log.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Trace.h"
#include "services/KestoInternet.h"
#include "services/netStatus/NetStatusService.h"
#include "services/routines/RoutineHost.h"

namespace kesto::ads {

using engine::Log;
using netStatus::NETSTATUS;
using netStatus::NetStatusService;

namespace {
// The key of the service's subscriptions.
const char SUBSCRIBER = 0;
constexpr double DELAY_AFTER_CLOSE_SECONDS = 0.5;
}  // namespace

void InterestialService::Init() { EnsureCreated(); }

void InterestialService::EnsureCreated() {
    if (S().created) return;
    // Marked first, so that a nested call during set-up returns at once and the adapters are not
    // built twice.
    S().created = true;
    Log::Info("[ads] setting up the interstitial service");
    S().interestialAds = AdNetworkFactoryService::GetInterestialAds(remote::RemoteService::INTERESTIAL_NETWORKS_KEY(),
                                                                    &InterestialService::OnComplete);
    // Reward adapters report a finished video to the same OnComplete as the interstitials, so both
    // kinds of ad share one closing path.
    S().rewardAds =
        AdNetworkFactoryService::GetRewardAds(remote::RemoteService::REWARD_NETWORKS_KEY(),
                                              &InterestialService::OnComplete, &InterestialService::OnInComplete);
    S().runner = routines::RoutineHost::GetGenericInstance();
    NetStatusService::SubscribeNetStatusChange(&SUBSCRIBER, &InterestialService::NetStatusChange);
}

void InterestialService::NetStatusChange(NETSTATUS c) { S()._netAvailable = c == NETSTATUS::AVAILABLE; }

bool InterestialService::IsInterestialReady() {
    for (const auto& ad : S().interestialAds) {
        if (ad->IsAdReady()) return true;
    }
    return false;
}

void InterestialService::ShowAdIfApplicable(const Callback& onComplete) {
    EnsureCreated();
    // Ready here means that some adapter has an ad, not that it can be shown: offline, with
    // network ads loaded but no "local" in the list, ShowInterestial finds nothing and runs the
    // callback itself.
    if (IsInterestialReady()) {
        ShowInterestial(onComplete);
    } else if (onComplete) {
        onComplete();
    }
}

void InterestialService::ShowInterestial(const Callback& onComplete) {
    // The callback has to outlive this call, since the routine started at the close reads it from
    // this slot 0.5 s later.
    S().pendingOnComplete = onComplete;
    if (KestoInternet::Status()) {
        for (const auto& ad : S().interestialAds) {
            // Readiness is asked again for each adapter in list order. If the first is not ready
            // and the second is, the second is shown and the rest are not asked.
            if (!ad->IsAdReady()) continue;
            // Goes out before ShowAd, so that the banner service has hidden its banners by the
            // time the ad comes up.
            Publish(INTERESTIALTYPE::SHOW);
            ad->ShowAd();
            return;
        }
    } else {
        for (const auto& ad : S().interestialAds) {
            // The common interface does not tell which adapter is the house ad, so its type is
            // checked. The house ad is always ready, hence no IsAdReady here; without one in the
            // list the loop ends and the fallback below runs.
            if (!dynamic_cast<InternalAds::InterstitialAd*>(ad.get())) continue;
            ad->ShowAd();
            return;
        }
    }
    // Nothing came up: the caller goes on now, and no later close may run its callback again.
    S().pendingOnComplete = nullptr;
    // Uses the parameter, because the slot has just been emptied.
    if (onComplete) onComplete();
}

bool InterestialService::IsRewardVideoReady() {
    for (const auto& ad : S().rewardAds) {
        if (ad->IsAdReady()) return true;
    }
    return false;
}

bool InterestialService::IsRewardAdReady() {
    EnsureCreated();
    // The status starts as false, so the answer is no until an AVAILABLE status has arrived, even
    // with a video loaded.
    return S()._netAvailable && IsRewardVideoReady();
}

void InterestialService::OnComplete() {
    // The shared runner is made again should its object have gone.
    S().runner = routines::RoutineHost::GetGenericInstance();
    S().runner->StartRoutine(DelayExecution([] {
        // A copy runs, so that the callback may start another ad without pulling itself away.
        if (auto callback = S().pendingOnComplete) callback();
        AfterAdComplete();
    }));
}

void InterestialService::OnInComplete() {
    S().runner = routines::RoutineHost::GetGenericInstance();
    S().runner->StartRoutine(DelayExecution([] {
        if (auto callback = S().pendingOnInComplete) callback();
        AfterAdComplete();
    }));
}

// The callback is taken by value so that the coroutine frame owns its copy; a reference to the
// caller's temporary would dangle once the routine is suspended at the wait.
engine::Routine InterestialService::DelayExecution(Callback act) {
    co_await engine::WaitForSeconds(DELAY_AFTER_CLOSE_SECONDS);
    if (act) act();
}

void InterestialService::AfterAdComplete() {
    S().pendingOnComplete = nullptr;
    S().pendingOnInComplete = nullptr;
    Publish(INTERESTIALTYPE::HIDE);
}

void InterestialService::Publish(INTERESTIALTYPE type) {
    engine::Trace::Emit([&] { return engine::Trace::Json{{"ev", "interstitial"}, {"type", ToString(type)}}; });
    S().interestialStatusChange.Invoke(type);
}

void InterestialService::SubscribeInterestialStatusChange(const void* key, StatusCallback callback) {
    // The first subscriber therefore sets up the whole service, adapters included, even if no ad
    // has been asked for yet.
    EnsureCreated();
    S().interestialStatusChange.Subscribe(key, std::move(callback));
}

void InterestialService::UnsubscribeInterestialStatusChange(const void* key) {
    S().interestialStatusChange.Unsubscribe(key);
}

InterestialService::State& InterestialService::S() {
    static State* state = new State;
    // Back to the state before the first use, adapters dropped (they may still call the ad
    // stand-ins as they go, which are reset after the app).
    [[maybe_unused]] static const bool resetRegistered =
        engine::StaticResets::Register(engine::StaticResets::Layer::App, [] {
            // Adapters are dropped before the rest of the state, while created is still true;
            // otherwise a call from a dying adapter could trigger a new set-up in the middle of
            // the reset.
            S().interestialAds.clear();
            S().rewardAds.clear();
            S() = State{};
        });
    return *state;
}

}  // namespace kesto::ads

#pragma once

#include <functional>
#include <vector>

#include "ads/AdNetworkFactoryService.h"
#include "ads/INTERESTIALTYPE.h"
#include "engine/core/Multicast.h"
#include "engine/time/Routine.h"
#include "services/netStatus/NETSTATUS.h"
#include "services/routines/IRoutineService.h"

namespace kesto::ads {

// The one way the app shows full-screen ads: shows the first ready interstitial, in the order of
// the remote interstitial list, and runs the caller's callback 0.5 s after the ad closed, or at
// once when none is ready. Offline it shows the house ad whatever the others report. Listeners
// hear SHOW before a network ad comes up and HIDE after the callback ran. Made at the first use;
// its adapters are fixed for the run. UI thread only.
class InterestialService {
public:
    using Callback = std::function<void()>;
    using StatusCallback = std::function<void(INTERESTIALTYPE)>;

    // The one-time set-up; later calls do nothing.
    static void Init();
    // Shows an interstitial when one is ready, then runs `onComplete` (may be empty).
    static void ShowAdIfApplicable(const Callback& onComplete);
    // A reward video is loaded and the last network status was AVAILABLE.
    static bool IsRewardAdReady();

    // Subscribing does not call the new subscriber.
    static void SubscribeInterestialStatusChange(const void* key, StatusCallback callback);
    static void UnsubscribeInterestialStatusChange(const void* key);

private:
    static void EnsureCreated();
    static bool IsInterestialReady();
    static void ShowInterestial(const Callback& onComplete);
    static bool IsRewardVideoReady();
    static void OnComplete();
    static void OnInComplete();
    static void AfterAdComplete();
    static engine::Routine DelayExecution(Callback act);
    static void NetStatusChange(netStatus::NETSTATUS c);
    static void Publish(INTERESTIALTYPE type);

    struct State {
        bool created = false;
        AdNetworkFactoryService::InterestialAds interestialAds;
        AdNetworkFactoryService::RewardAds rewardAds;
        Callback pendingOnComplete;
        Callback pendingOnInComplete;
        bool _netAvailable = false;
        routines::IRoutineService* runner = nullptr;
        engine::Multicast<INTERESTIALTYPE> interestialStatusChange;
    };
    // Made once and never released, like the adapters it owns: nothing of it is torn down while
    // the rest of the program ends.
    static State& S();
};

}  // namespace kesto::ads

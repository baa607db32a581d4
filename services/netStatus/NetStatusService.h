#pragma once

#include <functional>
#include <optional>

#include "engine/core/Multicast.h"
#include "engine/core/Subscription.h"
#include "engine/time/Routine.h"
#include "services/netStatus/NETSTATUS.h"
#include "services/routines/IRoutineService.h"

namespace kesto::netStatus {

// Looks at the platform's reachability every 2 s of scaled time and publishes NETSTATUS
// changes. The checker starts at the first use and runs on the shared RoutineHost runner for the
// rest of the run. UI thread only.
class NetStatusService {
public:
    using Callback = std::function<void(NETSTATUS)>;

    // The result of the latest check; AVAILABLE until the first check, 2 s after the first use.
    static NETSTATUS Status();

    // Appends the callback, then calls that callback alone with the current Status.
    template <typename T, typename R>
    static void SubscribeNetStatusChange(T* object, R (T::*member)(NETSTATUS)) {
        EnsureChecker();
        Listeners().Subscribe(object, member);
        (object->*member)(Status());
    }
    template <typename T, typename R>
    static void UnsubscribeNetStatusChange(T* object, R (T::*member)(NETSTATUS)) {
        Listeners().Unsubscribe(object, member);
    }
    static void SubscribeNetStatusChange(const void* key, const Callback& callback);
    // The same for a subscriber that may go first: it keeps the registration, removed when it goes.
    template <typename T, typename R>
    static engine::Subscription ListenNetStatusChange(T* object, R (T::*member)(NETSTATUS)) {
        EnsureChecker();
        auto subscription = Listeners().Listen(object, member);
        (object->*member)(Status());
        return subscription;
    }
    static void UnsubscribeNetStatusChange(const void* key);

private:
    static void EnsureChecker();
    static engine::Routine CheckNetStatus();
    static engine::Multicast<NETSTATUS>& Listeners();
};

}  // namespace kesto::netStatus

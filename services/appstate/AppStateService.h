#pragma once

#include <functional>

#include "engine/core/Multicast.h"
#include "engine/core/Subscription.h"
#include "services/appstate/APPSTATETYPE.h"
#include "services/appstate/AppStateHost.h"

namespace kesto::appstate {

// Turns the platform's pause, resume and quit callbacks into APPSTATETYPE events for the service
// layer. It keeps no state: every callback is published, a repeated one too. UI thread only.
class AppStateService {
public:
    using Callback = std::function<void(APPSTATETYPE)>;

    // Subscribing does not call the new subscriber. Unsubscribe removes the most recent
    // registration under the same object and member, or the same key.
    template <typename T, typename R>
    static void SubscribeAppStatusChange(T* object, R (T::*member)(APPSTATETYPE)) {
        EnsureHost();
        Listeners().Subscribe(object, member);
    }
    template <typename T, typename R>
    static void UnsubscribeAppStatusChange(T* object, R (T::*member)(APPSTATETYPE)) {
        Listeners().Unsubscribe(object, member);
    }
    static void SubscribeAppStatusChange(const void* key, Callback callback);
    // A subscriber that may go first keeps the registration instead: removed when it goes.
    template <typename T, typename R>
    static engine::Subscription ListenAppStatusChange(T* object, R (T::*member)(APPSTATETYPE)) {
        EnsureHost();
        return Listeners().Listen(object, member);
    }
    static void UnsubscribeAppStatusChange(const void* key);

private:
    // Registers the handlers with the host; again with a new host should the old one be gone.
    static void EnsureHost();
    static void OnAppPause(bool pause);
    static void OnAppQuit();
    static void Publish(APPSTATETYPE state);
    static engine::Multicast<APPSTATETYPE>& Listeners();
};

}  // namespace kesto::appstate

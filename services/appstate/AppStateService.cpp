/*
 * Publishes the platform's pause and quit callbacks as one stream of app states. Subscribing first
 * makes sure that a host exists and carries the two handlers; the host then calls them, and both
 * end in Publish, which serves the shared subscriber list.
 */
#include "services/appstate/AppStateService.h"

#include <nlohmann/json.hpp>

#include "engine/core/Alive.h"
#include "engine/core/StaticResets.h"
#include "engine/core/Trace.h"

namespace kesto::appstate {

namespace {

engine::Multicast<APPSTATETYPE> appStatusChange;
engine::Alive<AppStateHost> host;

// Every subscriber forgotten; the host is made again once the engine took it away.
[[maybe_unused]] const bool resetRegistered =
    engine::StaticResets::Register(engine::StaticResets::Layer::App, [] { appStatusChange.Clear(); });

}  // namespace

void AppStateService::SubscribeAppStatusChange(const void* key, Callback callback) {
    EnsureHost();
    appStatusChange.Subscribe(key, std::move(callback));
}

void AppStateService::UnsubscribeAppStatusChange(const void* key) { appStatusChange.Unsubscribe(key); }

// Gives the header's templates access to the list, which is local to this file.
engine::Multicast<APPSTATETYPE>& AppStateService::Listeners() { return appStatusChange; }

void AppStateService::EnsureHost() {
    if (host) return;
    host.Set(AppStateHost::GenericInstance());
    // SetCallbacks appends, so a second call on the same host would publish every state twice; the
    // check above prevents that.
    host.Get()->SetCallbacks(&AppStateService::OnAppPause, &AppStateService::OnAppQuit);
}

void AppStateService::OnAppPause(bool pause) { Publish(pause ? APPSTATETYPE::PAUSE_OR_QUIT : APPSTATETYPE::RESUME); }

// Shares its value with a pause, so a pause followed by a quit reaches subscribers as
// PAUSE_OR_QUIT twice.
void AppStateService::OnAppQuit() { Publish(APPSTATETYPE::PAUSE_OR_QUIT); }

void AppStateService::Publish(APPSTATETYPE state) {
    engine::Trace::Emit([&] {
        return engine::Trace::Json{{"ev", "appstate"},
                                   {"state", state == APPSTATETYPE::PAUSE_OR_QUIT ? "PAUSE_OR_QUIT" : "RESUME"}};
    });
    appStatusChange.Invoke(state);
}

}  // namespace kesto::appstate

/*
 * Polls the platform's reachability every two seconds and tells subscribers when it changes. The
 * first Status or subscription starts one endless routine through EnsureChecker; the routine
 * writes the shared status, which the other methods only read. Until its first check the status is
 * AVAILABLE, whatever the network is like.
 */
#include "services/netStatus/NetStatusService.h"

#include <nlohmann/json.hpp>

#include "engine/core/StaticResets.h"
#include "engine/core/Trace.h"
#include "engine/platform/Application.h"
#include "services/routines/RoutineHost.h"

namespace kesto::netStatus {

using engine::Application;
using engine::NetworkReachability;

namespace {

NETSTATUS status = NETSTATUS::AVAILABLE;
// One wait object, reused by every step of the checker.
std::optional<engine::WaitForSeconds> waitForSeconds;
engine::RoutineHandle netStatusChecker;
routines::IRoutineService* runner = nullptr;
engine::Multicast<NETSTATUS> netStatusChange;

// Back to the state before the first use.
[[maybe_unused]] const bool resetRegistered = engine::StaticResets::Register(engine::StaticResets::Layer::App, [] {
    status = NETSTATUS::AVAILABLE;
    waitForSeconds.reset();
    netStatusChecker = engine::RoutineHandle();
    // A null runner is what lets the next EnsureChecker start a checker again.
    runner = nullptr;
    netStatusChange.Clear();
});

}  // namespace

const char* ToString(NETSTATUS status) { return status == NETSTATUS::AVAILABLE ? "AVAILABLE" : "NOT_AVAILABLE"; }

NETSTATUS NetStatusService::Status() {
    EnsureChecker();
    return status;
}

void NetStatusService::SubscribeNetStatusChange(const void* key, const Callback& callback) {
    EnsureChecker();
    netStatusChange.Subscribe(key, callback);
    // The new subscriber learns the current status at once, since the list is invoked only on a
    // change.
    callback(status);
}

void NetStatusService::UnsubscribeNetStatusChange(const void* key) { netStatusChange.Unsubscribe(key); }

engine::Multicast<NETSTATUS>& NetStatusService::Listeners() { return netStatusChange; }

void NetStatusService::EnsureChecker() {
    if (runner) return;
    // Filled before the routine starts, because the routine dereferences it in its very first
    // step.
    waitForSeconds.emplace(2.0);
    runner = routines::RoutineHost::GetGenericInstance();
    netStatusChecker = runner->StartRoutine(CheckNetStatus());
}

engine::Routine NetStatusService::CheckNetStatus() {
    // No check at start: the first one comes after the first wait.
    co_await *waitForSeconds;
    while (true) {
        const NETSTATUS old = status;
        // Any kind of connection counts as AVAILABLE. A loss 0.5 seconds after a check shows up
        // about 1.5 seconds later, and one that comes and goes between two checks is not noticed.
        status = Application::InternetReachability() == NetworkReachability::NotReachable ? NETSTATUS::NOT_AVAILABLE
                                                                                          : NETSTATUS::AVAILABLE;
        if (status != old) {
            engine::Trace::Emit([&] { return engine::Trace::Json{{"ev", "netstatus"}, {"status", ToString(status)}}; });
            // The status is already stored, so a subscriber that calls Status() from its callback
            // reads the new value.
            netStatusChange.Invoke(status);
        }
        co_await *waitForSeconds;
    }
}

}  // namespace kesto::netStatus

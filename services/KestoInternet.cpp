#include "services/KestoInternet.h"

#include "engine/core/StaticResets.h"
#include "engine/platform/Application.h"

namespace kesto {

using engine::Application;
using engine::NetworkReachability;

namespace {

// The last status that was announced, and the result of the latest check; false at start.
bool lastStatus = false;
bool currenStatus = false;

// Back to the state at start, no subscribers.
[[maybe_unused]] const bool resetRegistered = engine::StaticResets::Register(engine::StaticResets::Layer::App, [] {
    KestoInternet::statusChanged.Clear();
    lastStatus = false;
    currenStatus = false;
});

}  // namespace

bool KestoInternet::Status() {
    const auto reachability = Application::InternetReachability();
    currenStatus = reachability == NetworkReachability::ReachableViaCarrierDataNetwork ||
                   reachability == NetworkReachability::ReachableViaLocalAreaNetwork;
    if (currenStatus != lastStatus) {
        statusChanged.Invoke(currenStatus);
        lastStatus = currenStatus;
    }
    return currenStatus;
}

}  // namespace kesto

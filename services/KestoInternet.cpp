/*
 * Reads reachability on demand and announces changes: statusChanged fires only from within Status,
 * so listeners learn of a change at the next call.
 */
#include "services/KestoInternet.h"

#include "engine/platform/Application.h"

namespace kesto {

using engine::Application;
using engine::NetworkReachability;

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

void KestoInternet::ResetForTest() {
    statusChanged.Clear();
    // After this the next Status announces a connection, but stays silent when offline.
    lastStatus = false;
    currenStatus = false;
}

}  // namespace kesto

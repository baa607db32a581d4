/*
 * Returns the stored wait, then doubles it up to the cap: 1, 2, 4, 8, 16, 32, 60, 60 seconds.
 */
#include "sdk/messaging/ReconnectBackoff.h"

#include <algorithm>

namespace kesto::sdk::messaging {

std::chrono::seconds ReconnectBackoff::NextDelay() {
    const std::chrono::seconds delay = next;
    next = std::min(next * 2, LONGEST);
    return delay;
}

}  // namespace kesto::sdk::messaging

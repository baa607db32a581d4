/*
 * Turns a count of frames into a byte limit on what a transfer shows.
 */
#include "engine/net/TransferSchedule.h"

#include <algorithm>

namespace kesto::engine {

bool TransferSchedule::Advance(bool ended, const TransferProgress& real) {
    // With frames_ at 0, 4096 received bytes still return false; 4097, or an ended transfer, go
    // on.
    if (!ended && real.received <= NextAllowed()) return false;
    ++frames_;
    return true;
}

TransferProgress TransferSchedule::Shown(const TransferProgress& real) const {
    TransferProgress shown;
    if (frames_ == 0) return shown;
    shown.received = std::min(real.received, Allowed());
    shown.expected = real.expected;
    return shown;
}

}  // namespace kesto::engine

#pragma once

#include <chrono>
#include <cstdint>

#include "engine/net/TransferProgress.h"

namespace kesto::engine {

// What a transfer shows on the virtual clock, frame by frame. Real transfers take real time,
// which differs from run to run; a run on the virtual clock instead shows a network of fixed
// bandwidth: each frame lets BYTES_PER_FRAME more of the body through, and the outcome shows in
// the first frame that lets the whole body through. Only byte counts and frame counts decide
// what shows, never real time, so runs repeat. When the real transfer is behind, the frame
// before waits for it (the request holds the frame gate, up to WAIT_BOUND): for more bytes than
// the frame lets through, or the end, so that the frame knows whether it is the last one. A
// frame whose wait ran out shows what the one before showed.
class TransferSchedule {
public:
    static constexpr std::uint64_t BYTES_PER_FRAME = std::uint64_t{4} * 1024;
    // Long enough for a server that answers after a second or two on a loaded machine; past it,
    // frames go on at real pace until the bytes come (or the transfer's stall time ends it).
    static constexpr std::chrono::milliseconds WAIT_BOUND{3000};

    // The bytes the next frame lets through. It goes on once the transfer has more than these,
    // or has ended.
    std::uint64_t NextAllowed() const { return (frames_ + 1) * BYTES_PER_FRAME; }

    // One frame, given whether the transfer has ended and then (read after it) how far it came:
    // true when the frame goes on; false when the frame's wait ran out first.
    bool Advance(bool ended, const TransferProgress& real);

    // What this frame shows of the transfer: no more of the body than it let through, and the
    // announced size once any frame went on.
    TransferProgress Shown(const TransferProgress& real) const;

    // Whether a transfer that ended with `received` bytes shows its outcome in this frame.
    bool LetsThrough(std::uint64_t received) const { return frames_ > 0 && Allowed() >= received; }

private:
    std::uint64_t Allowed() const { return frames_ * BYTES_PER_FRAME; }

    std::uint64_t frames_ = 0;
};

}  // namespace kesto::engine

/*
 * Keeps one table of holders under a mutex; background work adds and removes entries, while the
 * frame loop queries them or sleeps until no UntilReleased entry is left.
 */
#include "engine/platform/FrameGate.h"

#include <condition_variable>
#include <map>
#include <mutex>

namespace kesto::engine {

namespace {
std::mutex gateMutex;
std::condition_variable released;
std::map<const void*, GateWait> holders;

// The caller must hold gateMutex; this takes no lock, so it can serve as the wait's predicate.
bool HeldLocked() {
    for (const auto& [holder, wait] : holders) {
        if (wait == GateWait::UntilReleased) return true;
    }
    return false;
}
}  // namespace

void FrameGate::Hold(const void* holder, GateWait wait) {
    std::lock_guard lock(gateMutex);
    // Holding again replaces the kind of wait, and a single Release ends it.
    holders[holder] = wait;
}

void FrameGate::Release(const void* holder) {
    {
        std::lock_guard lock(gateMutex);
        if (holders.erase(holder) == 0) return;
    }
    // Notified outside the lock, so a woken waiter need not block on it.
    released.notify_all();
}

bool FrameGate::IsHeld() {
    std::lock_guard lock(gateMutex);
    return HeldLocked();
}

bool FrameGate::WantsPacing() {
    std::lock_guard lock(gateMutex);
    return !holders.empty();
}

bool FrameGate::WantsRealFramePace() {
    std::lock_guard lock(gateMutex);
    for (const auto& [holder, wait] : holders) {
        if (wait == GateWait::RealFramePace) return true;
    }
    return false;
}

bool FrameGate::WaitUntilReleased(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(gateMutex);
    return released.wait_until(lock, deadline, [] { return !HeldLocked(); });
}

}  // namespace kesto::engine

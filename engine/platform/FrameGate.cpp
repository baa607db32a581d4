/*
 * Keeps one mutex-guarded table of holds, keyed by the holder's address, and lets a frame sleep
 * until the holds it must wait for are released or run out of time. Hold adds or replaces an
 * entry, Release removes it and wakes the sleeper, and WaitUntilReleased works out its next
 * wake-up afresh after each wake. The frames-wait flag is a separate atomic, read without the
 * mutex.
 */
#include "engine/platform/FrameGate.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>

namespace kesto::engine {

namespace {

using Clock = std::chrono::steady_clock;

struct Hold {
    GateWait wait = GateWait::UntilReleased;
    std::chrono::milliseconds bound{};
};

std::mutex gateMutex;
std::condition_variable released;
std::map<const void*, Hold> holders;
std::atomic<bool> framesWaitForWork{false};

bool WaitsUntilReleased(GateWait wait) {
    return wait == GateWait::UntilReleased || wait == GateWait::UntilReleasedThenPace;
}

bool HeldLocked() {
    return std::any_of(holders.begin(), holders.end(),
                       [](const auto& entry) { return WaitsUntilReleased(entry.second.wait); });
}

// When the wait that started at `start` stops waiting for `hold`.
Clock::time_point WaitEnd(const Hold& hold, Clock::time_point start, Clock::time_point deadline) {
    return hold.wait == GateWait::UntilReleasedThenPace ? start + hold.bound : deadline;
}

// The earliest end among the holds still waited for at `now`; nullopt when none is.
std::optional<Clock::time_point> NextWaitEndLocked(Clock::time_point start, Clock::time_point deadline,
                                                   Clock::time_point now) {
    std::optional<Clock::time_point> next;
    for (const auto& [holder, hold] : holders) {
        if (!WaitsUntilReleased(hold.wait)) continue;
        const Clock::time_point end = WaitEnd(hold, start, deadline);
        // A hold whose end has passed is skipped though it is still in the table, which lets the
        // waiting loop finish: with bounds of 50 ms and 100 ms it wakes at 50, then at 100, then
        // stops.
        if (now < end && (!next || end < *next)) next = end;
    }
    return next;
}

}  // namespace

void FrameGate::Hold(const void* holder, GateWait wait, std::chrono::milliseconds bound) {
    std::lock_guard lock(gateMutex);
    holders[holder] = {wait, bound};
}

void FrameGate::Release(const void* holder) {
    {
        std::lock_guard lock(gateMutex);
        if (holders.erase(holder) == 0) return;
    }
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
    return std::any_of(holders.begin(), holders.end(),
                       [](const auto& entry) { return entry.second.wait == GateWait::RealFramePace; });
}

bool FrameGate::WaitUntilReleased(Clock::time_point deadline) {
    std::unique_lock lock(gateMutex);
    const Clock::time_point start = Clock::now();
    Clock::time_point now = start;
    while (const auto next = NextWaitEndLocked(start, deadline, now)) {
        released.wait_until(lock, *next);
        now = Clock::now();
    }
    // Taken before the loop below turns holds into RealFramePace, which HeldLocked does not count:
    // a hold that ran out of time must still give false.
    const bool allReleased = !HeldLocked();
    for (auto& [holder, hold] : holders) {
        // A hold of this kind still in the table has used up its bound, which counts from `start`
        // even when the hold was added during the wait.
        if (hold.wait == GateWait::UntilReleasedThenPace) hold.wait = GateWait::RealFramePace;
    }
    return allReleased;
}

void FrameGate::SetFramesWaitForWork(bool wait) { framesWaitForWork = wait; }

bool FrameGate::FramesWaitForWork() { return framesWaitForWork; }

}  // namespace kesto::engine

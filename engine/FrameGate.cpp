/*
 * Keeps a mutex-guarded set of holder addresses; the gate is held while that set is not empty.
 */
#include "engine/FrameGate.h"

#include <mutex>
#include <set>

namespace kesto::engine {

namespace {
std::mutex gateMutex;
std::set<const void*> holders;
}  // namespace

void FrameGate::Hold(const void* holder) {
    std::lock_guard lock(gateMutex);
    holders.insert(holder);
}

void FrameGate::Release(const void* holder) {
    std::lock_guard lock(gateMutex);
    // Erasing an absent address changes nothing, so a repeated release has no effect.
    holders.erase(holder);
}

bool FrameGate::IsHeld() {
    std::lock_guard lock(gateMutex);
    return !holders.empty();
}

}  // namespace kesto::engine

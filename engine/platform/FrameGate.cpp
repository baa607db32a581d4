#include "engine/platform/FrameGate.h"

#include <map>
#include <mutex>

namespace kesto::engine {

namespace {
std::mutex gateMutex;
std::map<const void*, GateWait> holders;
}  // namespace

void FrameGate::Hold(const void* holder, GateWait wait) {
    std::lock_guard lock(gateMutex);
    holders[holder] = wait;
}

void FrameGate::Release(const void* holder) {
    std::lock_guard lock(gateMutex);
    holders.erase(holder);
}

bool FrameGate::IsHeld() {
    std::lock_guard lock(gateMutex);
    for (const auto& [holder, wait] : holders) {
        if (wait == GateWait::UntilReleased) return true;
    }
    return false;
}

bool FrameGate::WantsPacing() {
    std::lock_guard lock(gateMutex);
    return !holders.empty();
}

}  // namespace kesto::engine

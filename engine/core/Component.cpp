/*
 * Ties a component's hooks, routines and delayed calls to its life. The shared life record goes to
 * the routine scheduler and the delayed-call queue, while the component keeps handles and ids so
 * that it can stop its own work. SetEnabled and RunStart write their flag before they ask the
 * world to refresh its phase lists.
 */
#include "engine/core/Component.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/time/RoutineScheduler.h"

namespace kesto::engine {

Component::Component() : life(std::make_shared<ComponentLife>()) { life->component = this; }

Component::~Component() {
    // Ended before the clean-up, so an Alive pointer to this component already reads as absent
    // while its routines are stopped.
    life->End();
    for (auto& handle : routines) RoutineScheduler::Stop(handle.State());
    for (auto id : delayedCalls) DelayedCalls::Cancel(id);
}

const std::string& Component::name() const { return owner->name(); }

void Component::SetEnabled(bool enable) {
    if (enable == isEnabled) return;
    isEnabled = enable;
    if (owner) World::RefreshPhaseLists(*this);
    if (!owner || markedForDestroy || !awoken || !owner->activeInHierarchy()) return;
    if (enable && !onEnableCalled) {
        // Set before the hook runs, so an OnEnable that calls SetEnabled(false) still gets its
        // matching OnDisable.
        onEnableCalled = true;
        OnEnable();
    } else if (!enable && onEnableCalled) {
        onEnableCalled = false;
        OnDisable();
    }
}

void Component::RunStart() {
    started = true;
    World::RefreshPhaseLists(*this);
    Start();
}

bool Component::IsActiveAndEnabled() const {
    return isEnabled && !markedForDestroy && owner && !owner->IsMarkedForDestroy() && owner->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // Finished handles are dropped here, which keeps the list from growing with every routine
    // started.
    std::erase_if(routines, [](const RoutineHandle& h) { return !h.IsRunning(); });
    if (!owner || markedForDestroy || owner->IsMarkedForDestroy() || !owner->activeInHierarchy()) {
        Log::Error("Routine not started: the object " + (owner ? owner->name() : std::string("?")) + " is inactive");
        return RoutineHandle();
    }
    RoutineHandle handle = RoutineScheduler::Start(life, std::move(routine));
    // The first step has already run inside Start, so a routine without a wait may be over and
    // needs no handle kept.
    if (handle.IsRunning()) routines.push_back(handle);
    return handle;
}

void Component::StopRoutine(const RoutineHandle& handle) { RoutineScheduler::Stop(handle.State()); }

void Component::StopAllRoutines() {
    // The loop walks a local list, so a change to routines during a Stop cannot disturb it.
    auto running = std::move(routines);
    routines.clear();
    for (auto& handle : running) RoutineScheduler::Stop(handle.State());
}

DelayedCallId Component::Invoke(std::function<void()> call, double delaySeconds) {
    return KeepDelayedCall(DelayedCalls::AddOnce(life, std::move(call), delaySeconds));
}

DelayedCallId Component::InvokeRepeating(std::function<void()> call, double delaySeconds, double periodSeconds) {
    return KeepDelayedCall(DelayedCalls::AddRepeating(life, std::move(call), delaySeconds, periodSeconds));
}

DelayedCallId Component::KeepDelayedCall(DelayedCallId id) {
    std::erase_if(delayedCalls, [](DelayedCallId kept) { return !DelayedCalls::IsPending(kept); });
    delayedCalls.push_back(id);
    return id;
}

// The id stays in delayedCalls; KeepDelayedCall later removes those no longer pending.
void Component::CancelInvoke(DelayedCallId id) { DelayedCalls::Cancel(id); }

void Component::CancelInvoke() {
    for (auto id : delayedCalls) DelayedCalls::Cancel(id);
    delayedCalls.clear();
}

}  // namespace kesto::engine

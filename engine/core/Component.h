#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Lifetime.h"
#include "engine/time/DelayedCalls.h"
#include "engine/time/Routine.h"

namespace kesto::engine {

class GameObject;

// Shared between a component and whatever outlives a call into it (routine states, delayed
// calls, Alive<T>): its life ends when the component is destroyed.
struct ComponentLife : Lifetime::Record {
    class Component* component = nullptr;
};

// The base of every scene component. Hooks run in this order: Awake (when the component is added
// to an object that is active in the hierarchy, otherwise at the object's first activation),
// OnEnable (after Awake and at every later activation), Start (once, before the first Update),
// Update / FixedUpdate / LateUpdate every frame while active, OnDisable at deactivation,
// OnDestroy at destruction.
class Component {
public:
    Component();
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    GameObject* gameObject() const { return owner; }
    const std::string& name() const;

    // A disabled component gets no Update and no routines, but stays on its object.
    bool enabled() const { return isEnabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and not marked for destruction.
    bool IsActiveAndEnabled() const;

    // Routines: the first step runs at once, up to the first wait. A routine ends when it returns,
    // when it is stopped, or when this component's object is deactivated or destroyed.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();

    // Delayed calls on scaled time. They keep firing while the object is inactive and die with
    // the component.
    DelayedCallId Invoke(std::function<void()> call, double delaySeconds);
    // A period that is not positive fires once.
    DelayedCallId InvokeRepeating(std::function<void()> call, double delaySeconds, double periodSeconds);
    void CancelInvoke(DelayedCallId id);
    void CancelInvoke();

    const std::shared_ptr<ComponentLife>& Life() const { return life; }
    bool IsMarkedForDestroy() const { return markedForDestroy; }

    // Frame loop: Start runs once, before the first Update.
    bool HasStarted() const { return started; }
    void RunStart();

    // The frame phases that visit components; a component is visited only in those whose hook
    // its class overrides (and in Start, once).
    enum class FramePhase : std::uint8_t { FixedUpdate, Start, Update, LateUpdate };
    static constexpr int FRAME_PHASE_COUNT = 4;
    static constexpr std::uint8_t PhaseBit(FramePhase phase) {
        return static_cast<std::uint8_t>(1u << static_cast<int>(phase));
    }
    // The phases whose hooks `T` overrides. A hook declared out of reach (private) counts as
    // overridden, since Component's own are public.
    template <typename T>
    static constexpr std::uint8_t PhasesWithWork();

private:
    friend class GameObject;
    friend class World;

    // Remembers a delayed call of this component (forgetting those already done) for CancelInvoke.
    DelayedCallId KeepDelayedCall(DelayedCallId id);

    GameObject* owner = nullptr;
    std::shared_ptr<ComponentLife> life;
    std::vector<RoutineHandle> routines;
    std::vector<DelayedCallId> delayedCalls;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool onEnableCalled = false;
    bool markedForDestroy = false;
    // Set by the world: creation order, the phases with work, the phase lists it is on.
    std::uint64_t creationOrder = 0;
    std::uint8_t phasesWithWork = 0;
    std::uint8_t listedInPhases = 0;
};

template <typename T>
concept KeepsBaseFixedUpdate = std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
template <typename T>
concept KeepsBaseUpdate = std::is_same_v<decltype(&T::Update), void (Component::*)()>;
template <typename T>
concept KeepsBaseLateUpdate = std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;

template <typename T>
constexpr std::uint8_t Component::PhasesWithWork() {
    std::uint8_t phases = PhaseBit(FramePhase::Start);
    if (!KeepsBaseFixedUpdate<T>) phases |= PhaseBit(FramePhase::FixedUpdate);
    if (!KeepsBaseUpdate<T>) phases |= PhaseBit(FramePhase::Update);
    if (!KeepsBaseLateUpdate<T>) phases |= PhaseBit(FramePhase::LateUpdate);
    return phases;
}

}  // namespace kesto::engine

#include "services/routines/RoutineHost.h"

#include "engine/core/GameObject.h"

namespace kesto::routines {

using engine::GameObject;

IRoutineService* RoutineHost::GetGenericInstance() {
    // Made again should the shared runner ever have been destroyed, rather than handing out a
    // runner that no longer exists.
    if (!genericInsance) genericInsance.Set(GetInstance(GENERIC));
    return genericInsance.Get();
}

RoutineHost* RoutineHost::GetInstance(const std::string& name) {
    auto* object = GameObject::Create(name);
    auto* host = object->AddComponent<RoutineHost>();
    GameObject::DontDestroyOnLoad(object);
    return host;
}

engine::RoutineHandle RoutineHost::StartRoutine(engine::Routine enumerator) {
    return Component::StartRoutine(std::move(enumerator));
}

void RoutineHost::StopRoutine(const engine::RoutineHandle& enumerator) { Component::StopRoutine(enumerator); }

void RoutineHost::StopAllRoutines() { Component::StopAllRoutines(); }

void RoutineHost::Destroy() {
    StopAllRoutines();
    GameObject::Destroy(gameObject());
}

}  // namespace kesto::routines

/*
 * Puts a runner component on a new scene object and hands routines to the Component base, which
 * runs them.
 */
#include "services/RoutineService.h"

#include "engine/core/GameObject.h"

namespace kesto {

using engine::GameObject;

IRoutineService* RoutineService::GetGenericInstance() {
    if (!_instance) _instance.Set(CreateHost());
    return _instance.Get();
}

IRoutineService* RoutineService::GetNewInstance() { return CreateHost(); }

RoutineService* RoutineService::CreateHost() { return GameObject::Create(HOST_NAME)->AddComponent<RoutineService>(); }

engine::RoutineHandle RoutineService::StartRoutine(engine::Routine routine) {
    // The qualified name matters: a plain StartRoutine would call this override again without end.
    return Component::StartRoutine(std::move(routine));
}

void RoutineService::StopRoutine(const engine::RoutineHandle& routine) { Component::StopRoutine(routine); }

}  // namespace kesto

#pragma once

#include "engine/core/Alive.h"
#include "engine/core/Component.h"
#include "services/IRoutineService.h"

namespace kesto {

// The stock app-level runner: a component on a plain scene object of its own. Its objects are
// not kept across scene loads, so its routines end with the scene that was shown when it was
// made.
class RoutineService : public engine::Component, public IRoutineService {
public:
    static constexpr const char* HOST_NAME = "RoutineService";

    // The shared runner. Made on first use, and made again when a scene load took the previous
    // one away, so callers never hold a runner that no longer exists.
    static IRoutineService* GetGenericInstance();
    // A new runner on a new host object at every call.
    static IRoutineService* GetNewInstance();

    engine::RoutineHandle StartRoutine(engine::Routine routine) override;
    void StopRoutine(const engine::RoutineHandle& routine) override;

private:
    static RoutineService* CreateHost();

    inline static engine::Alive<RoutineService> _instance;
};

}  // namespace kesto

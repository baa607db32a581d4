#pragma once

#include <string>

#include "engine/core/Alive.h"
#include "engine/core/Component.h"
#include "services/routines/IRoutineObjService.h"

namespace kesto::routines {

// A runner on a host object of its own that survives scene loads, so its routines run for the
// whole app unless the runner is destroyed.
class RoutineHost : public engine::Component, public IRoutineObjService {
public:
    static constexpr const char* GENERIC = "GENERIC";

    // The shared runner, on an object "GENERIC" made at the first request.
    static IRoutineService* GetGenericInstance();
    // A new runner on a new object called `name`, even when that name is already in use.
    static RoutineHost* GetInstance(const std::string& name);

    engine::RoutineHandle StartRoutine(engine::Routine enumerator) override;
    void StopRoutine(const engine::RoutineHandle& enumerator) override;
    void StopAllRoutines() override;

    // Destroys the host object together with every routine of this runner.
    void Destroy();

private:
    inline static engine::Alive<RoutineHost> genericInsance;
};

}  // namespace kesto::routines

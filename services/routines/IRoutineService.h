#pragma once

#include "engine/time/Routine.h"

namespace kesto::routines {

// The service layer's runner of stepwise routines: the static services of the ad layer have no
// scene object of their own and run their delays here.
class IRoutineService {
public:
    virtual ~IRoutineService() = default;

    // Starts the routine on the runner's object: its first step runs at once.
    virtual engine::RoutineHandle StartRoutine(engine::Routine enumerator) = 0;
    virtual void StopRoutine(const engine::RoutineHandle& enumerator) = 0;
    virtual void StopAllRoutines() = 0;
};

}  // namespace kesto::routines

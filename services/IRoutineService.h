#pragma once

#include "engine/time/Routine.h"

namespace kesto {

// A runner of stepwise routines for app code that has no scene object of its own (the video
// downloader runs on the master this way).
class IRoutineService {
public:
    virtual ~IRoutineService() = default;

    // Starts the routine on the runner's object: its first step runs at once.
    virtual engine::RoutineHandle StartRoutine(engine::Routine routine) = 0;
    virtual void StopRoutine(const engine::RoutineHandle& routine) = 0;
};

}  // namespace kesto

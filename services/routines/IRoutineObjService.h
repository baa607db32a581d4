#pragma once

#include "services/routines/IRoutineService.h"

namespace kesto::routines {

// A runner that owns its host object; it adds no operation of its own.
class IRoutineObjService : public IRoutineService {};

}  // namespace kesto::routines

#pragma once

#include "engine/core/Component.h"

namespace kesto::engine {

// Clips the children of its object to the object's rectangle, for drawing and for the pointer
// alike: a child scrolled out of a viewport is neither seen nor tapped.
class RectMask : public Component {};

}  // namespace kesto::engine

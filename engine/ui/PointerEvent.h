#pragma once

#include "engine/ui/Vec2.h"

namespace kesto::engine {

// What a widget is told about the pointer. Positions are window pixels from the top left.
struct PointerEvent {
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;  // movement since the last event of this press
    int tapCount = 1;
};

}  // namespace kesto::engine

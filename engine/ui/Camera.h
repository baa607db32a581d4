#pragma once

#include "engine/core/Vec3.h"

namespace kesto::engine {

// The view onto the UI. Everything is drawn in screen space (window pixels, y down), so
// converting a screen point to the world is the identity; the call exists so that code placing
// things at a touch reads as it would with a real camera.
class Camera {
public:
    static Vec3 ScreenToWorld(Vec3 screenPoint) { return screenPoint; }
};

}  // namespace kesto::engine

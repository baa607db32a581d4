#pragma once

#include <string>

#include "engine/render/Color.h"

namespace kesto::engine {

class GameObject;

// Plain rectangles for screens laid out by hand in pixels of the parent's rectangle.
class UiBox {
public:
    // A child whose rectangle has its top-left corner at (x, y) in its parent's rectangle and a
    // fixed size: anchors and pivot at the top left.
    static GameObject* TopLeft(GameObject* parent, const std::string& name, float x, float y, float width,
                               float height);
    // The same, filled with one colour.
    static GameObject* Panel(GameObject* parent, const std::string& name, float x, float y, float width, float height,
                             Color color);
};

}  // namespace kesto::engine

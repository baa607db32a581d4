#pragma once

namespace kesto::engine {

// A point or a size on the screen plane, in pixels or in 0..1 fractions of a rectangle.
struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};

}  // namespace kesto::engine

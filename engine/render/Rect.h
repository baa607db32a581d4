#pragma once

#include <algorithm>

namespace kesto::engine {

// An axis-aligned rectangle in pixels of the render target, y growing downwards.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    float Right() const { return x + width; }
    float Bottom() const { return y + height; }
    bool Empty() const { return !(width > 0.0f) || !(height > 0.0f); }
    bool Contains(float px, float py) const { return px >= x && px < Right() && py >= y && py < Bottom(); }

    // The common part of two rectangles; empty (zero size) when they do not overlap.
    Rect Intersect(const Rect& other) const {
        const float left = std::max(x, other.x);
        const float top = std::max(y, other.y);
        const float right = std::min(Right(), other.Right());
        const float bottom = std::min(Bottom(), other.Bottom());
        return {left, top, std::max(0.0f, right - left), std::max(0.0f, bottom - top)};
    }

    // The smallest rectangle holding both; an empty one adds nothing.
    Rect Union(const Rect& other) const {
        if (other.Empty()) return *this;
        if (Empty()) return other;
        const float left = std::min(x, other.x);
        const float top = std::min(y, other.y);
        return {left, top, std::max(Right(), other.Right()) - left, std::max(Bottom(), other.Bottom()) - top};
    }
    bool Covers(const Rect& other) const {
        return other.x >= x && other.y >= y && other.Right() <= Right() && other.Bottom() <= Bottom();
    }
    float Area() const { return Empty() ? 0.0f : width * height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace kesto::engine

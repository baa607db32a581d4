#pragma once

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Rect.h"

namespace kesto::engine {

class Renderer;

// A widget that draws something in its object's rectangle. Graphics draw in hierarchy order:
// a parent before its children, later siblings on top. A graphic that is a raycast target takes
// the pointer where it is drawn (the nearest pointer handler at or above it gets the events);
// one that is not lets the pointer through to what lies beneath.
class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // `alpha` is the product of the canvas groups above, to be multiplied into every colour.
    virtual void Draw(Renderer& renderer, const Rect& rect, float alpha) = 0;

    // Buttons and other controls tint the graphic they show their state on.
    void SetStateTint(Color tint) { stateTint = tint; }
    Color StateTint() const { return stateTint; }

protected:
    // The colour to draw with: own colour, state tint and the subtree's alpha multiplied.
    Color DrawColor(float alpha) const;

private:
    Color stateTint = Color::White();
};

}  // namespace kesto::engine

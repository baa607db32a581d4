#pragma once

#include "engine/core/Component.h"
#include "engine/render/Color.h"
#include "engine/render/Rect.h"
#include "engine/ui/Vec2.h"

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
    // `scale` is the product of the scales above and of the object's own; `rect` already has it,
    // but sizes given in unscaled pixels (a font size) must be multiplied by it.
    virtual void Draw(Renderer& renderer, const Rect& rect, float alpha, Vec2 scale) = 0;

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

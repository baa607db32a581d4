#pragma once

#include "engine/core/Multicast.h"
#include "engine/ui/Selectable.h"

namespace kesto::engine {

// A control that reports the touch going down on it (onPress) and a release over it (onClick).
// A release elsewhere, or a drag taken over by a scroll view, gives no click.
class Button : public Selectable {
public:
    Multicast<> onPress;
    Multicast<> onClick;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;
};

}  // namespace kesto::engine

#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace kesto::engine {

// The root of a widget tree: its rectangle is the whole screen. Canvases draw in ascending
// sort order (equal orders in creation order), so a higher order is on top and takes the pointer
// first. A canvas that is switched off (SetEnabled(false)) draws nothing and takes no input.
class Canvas : public Component {
public:
    Canvas() = default;
    explicit Canvas(int order) : sortOrder(order) {}

    int sortOrder = 0;

    // Active, enabled canvases that are not inside another canvas, bottom first.
    static std::vector<Canvas*> RootCanvases();
};

}  // namespace kesto::engine

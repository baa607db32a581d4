#pragma once

#include <vector>

#include "engine/ui/UiTree.h"

namespace kesto::engine {

class Renderer;

// Draws every enabled root canvas, bottom first, each widget clipped by the masks above it.
// The caller begins and ends the frame on the renderer.
class UiRenderer {
public:
    static void Draw(Renderer& renderer);
    // The same for widgets already collected (UiTree::Collect), so a frame that is measured
    // first and then drawn walks the tree once.
    static void Draw(Renderer& renderer, const std::vector<UiItem>& items);
};

}  // namespace kesto::engine

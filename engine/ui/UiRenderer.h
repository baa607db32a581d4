#pragma once

#include <optional>
#include <vector>

#include "engine/render/Color.h"
#include "engine/render/MeasuredArea.h"
#include "engine/render/Rect.h"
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

    // What each item draws, one area per item, in order; the renderer must be measuring.
    static std::vector<MeasuredArea> Measure(Renderer& renderer, const std::vector<UiItem>& items);
    // Draws the items' part inside `region` (whole pixels), measured as `areas`: `background`
    // first where nothing covers the whole region (absent: the frame was cleared to it), then
    // every item that reaches into it from the topmost one that covers it opaquely, whose
    // picture hides everything below.
    static void DrawRegion(Renderer& renderer, const std::vector<UiItem>& items, const std::vector<MeasuredArea>& areas,
                           const Rect& region, std::optional<Color> background);

private:
    static void DrawItem(Renderer& renderer, const UiItem& item);
};

}  // namespace kesto::engine

#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/MeasuredArea.h"
#include "engine/render/PixelSize.h"
#include "engine/render/Rect.h"
#include "engine/ui/UiTree.h"

namespace kesto::engine {

class Graphic;

// Which parts of the screen a frame has to draw, found by setting what each graphic draws now
// against what it drew in the frame on screen: a playing video changes its picture and the
// time beside it, not the rest of the window. Regions are whole pixels and do not overlap; each
// is cut along the largest opaque picture that covers much of it (a video), so that the part it
// covers is drawn from that picture up and the rest around it.
class UiDamage {
public:
    enum class Scope {
        Changes,     // the frame on screen is kept: draw where graphics changed
        Everything,  // the screen holds nothing to build on (first frame, exposed, not kept)
    };

    // The regions to draw for the frame of `items`, measured as `areas` on a target of `size`;
    // the frame is remembered as the one on screen. Graphics that came, went or moved in the
    // drawing order make it everything.
    std::vector<Rect> Regions(const std::vector<UiItem>& items, const std::vector<MeasuredArea>& areas, PixelSize size,
                              Scope scope);

    // More separate regions than this are drawn as the one rectangle around them.
    static constexpr std::size_t MAX_REGIONS = 8;
    // A region is cut along an opaque picture that covers at least this share of it.
    static constexpr float MIN_COVER_SHARE = 0.25f;

private:
    bool SameGraphics(const std::vector<UiItem>& items) const;
    static void Add(std::vector<Rect>& regions, Rect area);
    static std::vector<Rect> CutAlongCovers(const std::vector<Rect>& regions, const std::vector<MeasuredArea>& areas);

    std::vector<const Graphic*> shownGraphics;
    std::vector<MeasuredArea> shownAreas;
};

}  // namespace kesto::engine

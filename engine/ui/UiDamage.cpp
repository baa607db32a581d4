/*
 * Compares each frame's measured areas with those remembered from the call before and turns the
 * differences into rectangles to draw. Changed areas are merged until none touch, limited in
 * number, then cut around large opaque pictures. Each call replaces the remembered graphics and
 * areas, so the comparison is right only if the frame of the previous call was really drawn.
 */
#include "engine/ui/UiDamage.h"

namespace kesto::engine {

namespace {
// The comparisons include equality, so rectangles that merely share an edge count: one ending at x
// = 10 touches one starting there.
bool Touch(const Rect& a, const Rect& b) {
    return a.x <= b.Right() && b.x <= a.Right() && a.y <= b.Bottom() && b.y <= a.Bottom();
}
}  // namespace

std::vector<Rect> UiDamage::Regions(const std::vector<UiItem>& items, const std::vector<MeasuredArea>& areas,
                                    PixelSize size, Scope scope) {
    const Rect screen{0, 0, static_cast<float>(size.width), static_cast<float>(size.height)};
    std::vector<Rect> regions;
    // Past this test both lists have the same length and order, so index i means the same graphic
    // in each.
    if (scope == Scope::Everything || !SameGraphics(items) || areas.size() != shownAreas.size()) {
        regions.push_back(screen);
    } else {
        for (std::size_t i = 0; i < areas.size(); ++i) {
            const MeasuredArea& now = areas[i];
            const MeasuredArea& before = shownAreas[i];
            if (now.signature == before.signature) continue;
            // The old place has to be redrawn to remove what was there, the new one to show what
            // is there now.
            Add(regions, before.bounds.Intersect(screen));
            Add(regions, now.bounds.Intersect(screen));
        }
        if (regions.size() > MAX_REGIONS) {
            Rect around;
            for (const Rect& region : regions) around = around.Union(region);
            regions.assign(1, around);
        }
    }
    // Remembered after a full redraw as well, which gives the next frame something to compare
    // with. The graphics are kept only as addresses to compare.
    shownGraphics.clear();
    for (const UiItem& item : items) shownGraphics.push_back(item.graphic);
    shownAreas = areas;
    return CutAlongCovers(regions, areas);
}

bool UiDamage::SameGraphics(const std::vector<UiItem>& items) const {
    if (items.size() != shownGraphics.size()) return false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].graphic != shownGraphics[i]) return false;
    }
    return true;
}

// Overlapping or touching regions become one, so that no pixel is drawn twice.
void UiDamage::Add(std::vector<Rect>& regions, Rect area) {
    if (area.Empty()) return;
    for (std::size_t i = 0; i < regions.size();) {
        if (Touch(regions[i], area)) {
            area = area.Union(regions[i]);
            regions.erase(regions.begin() + static_cast<std::ptrdiff_t>(i));
            // The grown area may now reach a region already passed over, so the search starts
            // again. Each merge removes a region, so it ends.
            i = 0;
        } else {
            ++i;
        }
    }
    regions.push_back(area);
}

std::vector<Rect> UiDamage::CutAlongCovers(const std::vector<Rect>& regions, const std::vector<MeasuredArea>& areas) {
    std::vector<Rect> cut;
    for (const Rect& region : regions) {
        Rect cover;
        for (const MeasuredArea& area : areas) {
            const Rect part = area.opaque.Intersect(region);
            if (part.Area() > cover.Area()) cover = part;
        }
        // A small cover saves little and would have everything around it drawn in pieces.
        if (cover.Area() < region.Area() * MIN_COVER_SHARE || cover == region) {
            cut.push_back(region);
            continue;
        }
        // The bands above and below the cover, then its left and right.
        const Rect pieces[] = {
            {region.x, region.y, region.width, cover.y - region.y},
            {region.x, cover.Bottom(), region.width, region.Bottom() - cover.Bottom()},
            {region.x, cover.y, cover.x - region.x, cover.height},
            {cover.Right(), cover.y, region.Right() - cover.Right(), cover.height},
            cover,
        };
        // A cover flush with an edge leaves an empty band there, which is dropped. A 100 x 100
        // region with a 60 x 100 cover at x = 20 gives three pieces: 20 wide on the left, 20 on
        // the right, and the cover.
        for (const Rect& piece : pieces) {
            if (!piece.Empty()) cut.push_back(piece);
        }
    }
    return cut;
}

}  // namespace kesto::engine

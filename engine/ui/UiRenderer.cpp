/*
 * Draws collected widgets in list order: all of them, one at a time to measure them, or only those
 * that matter to one region. Measure and DrawRegion are tied by index, area i belonging to item i,
 * so both lists must come from the same collection.
 */
#include "engine/ui/UiRenderer.h"

#include <cstddef>
#include <optional>

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace kesto::engine {

void UiRenderer::Draw(Renderer& renderer) { Draw(renderer, UiTree::Collect()); }

void UiRenderer::Draw(Renderer& renderer, const std::vector<UiItem>& items) {
    for (const UiItem& item : items) DrawItem(renderer, item);
}

void UiRenderer::DrawItem(Renderer& renderer, const UiItem& item) {
    // The negated test also skips an alpha that is NaN.
    if (!(item.alpha > 0)) return;
    if (item.clip) renderer.PushClip(*item.clip);
    item.graphic->Draw(renderer, item.rect, item.alpha, item.scale);
    if (item.clip) renderer.PopClip();
}

std::vector<MeasuredArea> UiRenderer::Measure(Renderer& renderer, const std::vector<UiItem>& items) {
    std::vector<MeasuredArea> areas;
    areas.reserve(items.size());
    // Discards what was measured earlier, so that it is not counted as the first item's.
    renderer.TakeMeasuredArea();
    for (const UiItem& item : items) {
        DrawItem(renderer, item);
        // Taken even for an item skipped as invisible, which keeps the indices aligned.
        areas.push_back(renderer.TakeMeasuredArea());
    }
    return areas;
}

void UiRenderer::DrawRegion(Renderer& renderer, const std::vector<UiItem>& items,
                            const std::vector<MeasuredArea>& areas, const Rect& region,
                            std::optional<Color> background) {
    std::optional<std::size_t> cover;
    // Searches from the end because later items lie on top.
    for (std::size_t i = areas.size(); i-- > 0;) {
        if (areas[i].opaque.Covers(region)) {
            cover = i;
            break;
        }
    }
    renderer.PushClip(region);
    if (!cover && background) renderer.FillRect(region, *background);
    for (std::size_t i = cover.value_or(0); i < items.size() && i < areas.size(); ++i) {
        if (!areas[i].bounds.Intersect(region).Empty()) DrawItem(renderer, items[i]);
    }
    renderer.PopClip();
}

}  // namespace kesto::engine

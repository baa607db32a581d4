#include "scenes/CatalogueRow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/ui/RectTransform.h"

namespace kesto::scenes {

using namespace engine;

void CatalogueRow::Add(GameObject* item) {
    const auto index = static_cast<float>(items.size());
    auto* rect = item->GetComponent<RectTransform>();
    if (!rect) rect = item->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0.5f};
    rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = {ITEM_WIDTH, ITEM_HEIGHT};
    rect->anchoredPosition = {ROW_PADDING + ITEM_WIDTH / 2 + index * PITCH, 0};
    if (auto* rowRect = Content()) {
        rowRect->sizeDelta.x = 2 * ROW_PADDING + (index + 1) * ITEM_WIDTH + index * ITEM_SPACING;
    }
    items.push_back(item);
    carded.push_back(false);
    // Growing the row moves neither its left edge nor the viewport, so the last look still
    // holds; the next LateUpdate measures again in any case.
    if (!lastLook) lastLook = Measure();
    if (lastLook) BuildCardsInReach(*lastLook);
}

void CatalogueRow::LateUpdate() {
    // Measuring walks up to the canvas; the row's place on the screen changes only when the
    // scroll view moves the content or the screen changes size, so most frames stop here.
    RectTransform* content = Content();
    if (!content) return;
    const Trigger trigger{content->anchoredPosition.x, Application::ScreenWidth(), Application::ScreenHeight()};
    if (trigger == lastTrigger) return;
    lastTrigger = trigger;
    const auto look = Measure();
    if (!look || look == lastLook) return;
    BuildCardsInReach(*look);
}

RectTransform* CatalogueRow::Content() {
    if (!content) content = gameObject()->GetComponent<RectTransform>();
    return content;
}

std::optional<CatalogueRow::Look> CatalogueRow::Measure() {
    RectTransform* content = Content();
    if (!content || !viewport) return std::nullopt;
    const RectTransform::Placement placement = content->WorldPlacement();
    const Rect view = viewport->WorldRect();
    return Look{placement.rect.x, placement.scale.x, view.x, view.Right()};
}

void CatalogueRow::BuildCardsInReach(const Look& look) {
    lastLook = look;
    if (items.empty() || !buildCard || !(look.scale > 0)) return;
    // The viewport's edges in the row's own pixels, each moved out by the viewport's width.
    const float viewWidth = (look.viewRight - look.viewLeft) / look.scale;
    const float left = (look.viewLeft - look.contentLeft) / look.scale - viewWidth;
    const float right = (look.viewRight - look.contentLeft) / look.scale + viewWidth;
    // Item i spans ROW_PADDING + i * PITCH to that plus ITEM_WIDTH.
    const float firstReached = std::floor((left - ROW_PADDING - ITEM_WIDTH) / PITCH);
    const float lastReached = std::floor((right - ROW_PADDING) / PITCH);
    const float lastItem = static_cast<float>(items.size() - 1);
    if (!(firstReached <= lastItem) || !(lastReached >= 0)) return;
    const auto first = static_cast<std::size_t>(std::max(0.0f, firstReached));
    const auto last = static_cast<std::size_t>(std::min(lastItem, lastReached));
    for (std::size_t i = first; i <= last; ++i) {
        if (carded[i] || items[i]->IsMarkedForDestroy()) continue;
        carded[i] = true;
        buildCard(items[i]);
    }
}

}  // namespace kesto::scenes

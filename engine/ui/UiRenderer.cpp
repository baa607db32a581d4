/*
 * Draws the collected widgets in list order, so later ones land on top.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace kesto::engine {

void UiRenderer::Draw(Renderer& renderer) { Draw(renderer, UiTree::Collect()); }

void UiRenderer::Draw(Renderer& renderer, const std::vector<UiItem>& items) {
    for (const UiItem& item : items) {
        // The negated test also skips a NaN alpha.
        if (!(item.alpha > 0)) continue;
        // Pushed and popped around one item, so its clip cannot affect the next.
        if (item.clip) renderer.PushClip(*item.clip);
        item.graphic->Draw(renderer, item.rect, item.alpha, item.scale);
        if (item.clip) renderer.PopClip();
    }
}

}  // namespace kesto::engine

#include "engine/ui/UiRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTree.h"

namespace kesto::engine {

void UiRenderer::Draw(Renderer& renderer) {
    for (const UiItem& item : UiTree::Collect()) {
        if (!(item.alpha > 0)) continue;
        if (item.clip) renderer.PushClip(*item.clip);
        item.graphic->Draw(renderer, item.rect, item.alpha, item.scale);
        if (item.clip) renderer.PopClip();
    }
}

}  // namespace kesto::engine

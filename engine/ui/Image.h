#pragma once

#include <optional>

#include "engine/media/Sprite.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"

namespace kesto::engine {

enum class ImageType { Simple, Filled };
enum class AspectHandling { Stretch, Preserve };

// A sprite (or, without one, a plain rectangle of its colour) tinted with its colour. Filled
// images show `fillAmount` (0..1) of themselves as a bar from the left or a ring from the top.
class Image : public Graphic {
public:
    Image() = default;
    explicit Image(Color tint) { color = tint; }

    std::optional<Sprite> sprite;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    // Preserve: the sprite keeps its proportions, centred in the rectangle.
    AspectHandling aspect = AspectHandling::Stretch;

    void Draw(Renderer& renderer, const Rect& rect, float alpha, Vec2 scale) override;

    // Where the picture lands inside `rect` (the rectangle itself unless the aspect is kept).
    Rect DrawnRect(const Rect& rect) const;
};

}  // namespace kesto::engine

/*
 * Draws an image as a filled sprite, a whole sprite or a flat rectangle, after fitting the area to
 * the sprite's proportions if asked. A missing or invalid sprite takes the flat path, or the white
 * pixel when filled.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace kesto::engine {

namespace {
// Filled draws need a picture to cut; a plain rectangle is a white pixel stretched and tinted.
const Sprite& WhitePixel() {
    // Made on first use and shared by all images; with every byte at 255, the tint alone gives the
    // colour.
    static const Sprite pixel = [] {
        auto texture = std::make_shared<Texture>(1, 1);
        std::fill(texture->pixels.begin(), texture->pixels.end(), std::uint8_t{255});
        return Sprite::Whole(texture);
    }();
    return pixel;
}
}  // namespace

Rect Image::DrawnRect(const Rect& rect) const {
    if (aspect == AspectHandling::Stretch || !sprite || !sprite->Valid()) return rect;
    const float ratio = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    // A 200 x 100 sprite in a 100 x 100 rectangle has ratio 2: width min(100, 200) = 100, height
    // 50, placed 25 down.
    const float width = std::min(rect.width, rect.height * ratio);
    const float height = width / ratio;
    return {rect.x + (rect.width - width) / 2, rect.y + (rect.height - height) / 2, width, height};
}

void Image::Draw(Renderer& renderer, const Rect& rect, float alpha, Vec2) {
    const Color tint = DrawColor(alpha);
    const Rect area = DrawnRect(rect);
    const bool hasSprite = sprite && sprite->Valid();
    if (type == ImageType::Filled) {
        renderer.DrawFilledSprite(hasSprite ? *sprite : WhitePixel(), area, fillMethod,
                                  std::clamp(fillAmount, 0.0f, 1.0f), tint);
    } else if (hasSprite) {
        renderer.DrawSprite(*sprite, area, tint);
    } else {
        renderer.FillRect(area, tint);
    }
}

}  // namespace kesto::engine

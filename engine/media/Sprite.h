#pragma once

#include "engine/media/Texture.h"

namespace kesto::engine {

// A part of a texture to draw: a rectangle in texture pixels (the whole texture by default) and
// a pivot in 0..1 of that rectangle (the centre by default).
struct Sprite {
    TexturePtr texture;
    int x = 0, y = 0, width = 0, height = 0;
    float pivotX = 0.5f, pivotY = 0.5f;

    // A sprite of the whole texture.
    static Sprite Whole(TexturePtr texture, float pivotX = 0.5f, float pivotY = 0.5f) {
        Sprite s;
        s.width = texture ? texture->width : 0;
        s.height = texture ? texture->height : 0;
        s.texture = std::move(texture);
        s.pivotX = pivotX;
        s.pivotY = pivotY;
        return s;
    }
    bool Valid() const { return texture && width > 0 && height > 0; }
};

}  // namespace kesto::engine

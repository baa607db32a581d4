#pragma once

#include "engine/render/Color.h"

namespace kesto::engine {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
enum class FontWeight { Regular, Bold };

// How a piece of text looks. `pixelSize` is the font's em size in pixels of the render target;
// `horizontal` aligns every line and the block, `vertical` aligns the block in its rectangle.
struct TextStyle {
    int pixelSize = 24;
    FontWeight weight = FontWeight::Regular;
    Color color = Color::Black();
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
};

}  // namespace kesto::engine

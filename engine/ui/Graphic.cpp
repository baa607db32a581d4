/*
 * Multiplies colours channel by channel; the subtree's alpha touches only the alpha channel.
 */
#include "engine/ui/Graphic.h"

namespace kesto::engine {

Color Graphic::DrawColor(float alpha) const {
    return {color.r * stateTint.r, color.g * stateTint.g, color.b * stateTint.b, color.a * stateTint.a * alpha};
}

}  // namespace kesto::engine

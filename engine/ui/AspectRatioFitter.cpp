/*
 * Recomputes a laid-out rectangle so that width divided by height equals the ratio. The two
 * one-sided modes keep one dimension and derive the other around the pivot point, while the two
 * parent modes ignore the laid-out rectangle and size from the parent alone.
 */
#include "engine/ui/AspectRatioFitter.h"

#include <algorithm>

namespace kesto::engine {

namespace {
Rect Centred(const Rect& parent, float width, float height) {
    return {parent.x + (parent.width - width) / 2, parent.y + (parent.height - height) / 2, width, height};
}
}  // namespace

Rect AspectRatioFitter::Fit(const Rect& laidOut, const Rect& parent, float pivotX, float pivotY) const {
    // A ratio of zero or less has no meaning; the rectangle stays as laid out.
    if (!(aspectRatio > 0)) return laidOut;
    const float pivotPointX = laidOut.x + pivotX * laidOut.width;
    const float pivotPointY = laidOut.y + pivotY * laidOut.height;
    switch (aspectMode) {
        case AspectMode::WidthControlsHeight: {
            const float height = laidOut.width / aspectRatio;
            return {laidOut.x, pivotPointY - pivotY * height, laidOut.width, height};
        }
        case AspectMode::HeightControlsWidth: {
            const float width = laidOut.height * aspectRatio;
            return {pivotPointX - pivotX * width, laidOut.y, width, laidOut.height};
        }
        case AspectMode::FitInParent: {
            // With a 400 x 100 parent and a ratio of 2 this picks min(400, 200) = 200, giving 200
            // x 100; the envelope mode picks 400, giving 400 x 200, which overhangs by 50 above
            // and below.
            const float width = std::min(parent.width, parent.height * aspectRatio);
            return Centred(parent, width, width / aspectRatio);
        }
        case AspectMode::EnvelopeParent: {
            const float width = std::max(parent.width, parent.height * aspectRatio);
            return Centred(parent, width, width / aspectRatio);
        }
    }
    return laidOut;
}

}  // namespace kesto::engine

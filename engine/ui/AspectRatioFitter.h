#pragma once

#include "engine/core/Component.h"
#include "engine/render/Rect.h"

namespace kesto::engine {

enum class AspectMode {
    WidthControlsHeight,  // the anchors and size give the width; the height follows
    HeightControlsWidth,  // the other way round
    FitInParent,          // as large as fits inside the parent, centred
    EnvelopeParent,       // as small as covers the parent, centred
};

// Keeps the rectangle of the RectTransform on the same object at `aspectRatio` (width over
// height). The layout asks it while placing the rectangle, so there is no frame of lag.
class AspectRatioFitter : public Component {
public:
    AspectRatioFitter() = default;
    AspectRatioFitter(AspectMode mode, float ratio) : aspectMode(mode), aspectRatio(ratio) {}

    AspectMode aspectMode = AspectMode::FitInParent;
    float aspectRatio = 1;

    // `laidOut` is the rectangle as the anchors place it (before the object's own scale),
    // `pivot` the pivot in 0..1 of it; returns the adjusted rectangle.
    Rect Fit(const Rect& laidOut, const Rect& parent, float pivotX, float pivotY) const;
};

}  // namespace kesto::engine

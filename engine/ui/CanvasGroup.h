#pragma once

#include "engine/core/Component.h"

namespace kesto::engine {

// Fades a whole subtree: every widget below it is drawn with its alpha multiplied by `alpha`
// (nested groups multiply). Animators fade through it.
class CanvasGroup : public Component {
public:
    float alpha = 1;
    // Off: nothing below takes the pointer, and what lies underneath gets it instead.
    bool blocksRaycasts = true;
};

}  // namespace kesto::engine

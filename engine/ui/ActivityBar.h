#pragma once

#include "engine/core/Component.h"

namespace kesto::engine {

class RectTransform;

// A bar for a wait of unknown length: a block slides from one end of the bar to the other and
// back while the object is active, so the wait looks alive without claiming how far it got.
// The block is a child stretched over the bar's height; its horizontal anchors move. Real time,
// so a paused game clock does not stop it.
class ActivityBar : public Component {
public:
    RectTransform* block = nullptr;
    // The block's width as a fraction of the bar's.
    float blockWidth = 0.3f;
    // Seconds for one way across.
    double secondsAcross = 0.8;

    void OnEnable() override;
    void Update() override;

    // Where the block's left edge stands, 0..1 - blockWidth, `seconds` after the bar came up:
    // at the left end at 0, at the right end after secondsAcross, back after twice that.
    float BlockStart(double seconds) const;

private:
    void Place();

    double shownSince = 0;
};

}  // namespace kesto::engine

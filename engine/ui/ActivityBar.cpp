/*
 * Moves the block by setting its anchors each frame from the time since the bar was enabled, so
 * enabling it again restarts at the left end.
 */
#include "engine/ui/ActivityBar.h"

#include <algorithm>
#include <cmath>

#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"

namespace kesto::engine {

void ActivityBar::OnEnable() {
    shownSince = Time::RealTimeSinceStart();
    Place();
}

void ActivityBar::Update() { Place(); }

float ActivityBar::BlockStart(double seconds) const {
    const float room = std::clamp(1.0f - blockWidth, 0.0f, 1.0f);
    if (!(secondsAcross > 0)) return 0;
    // With the defaults, 1.2 s gives phase 1.5, so `along` is 0.5 on the way back and the block
    // starts at 0.35.
    const double phase = std::fmod(std::max(seconds, 0.0), 2 * secondsAcross) / secondsAcross;  // 0..2
    const double along = phase <= 1 ? phase : 2 - phase;
    return static_cast<float>(along) * room;
}

void ActivityBar::Place() {
    if (!block) return;
    const float start = BlockStart(Time::RealTimeSinceStart() - shownSince);
    block->SetStretched({start, 0}, {std::min(1.0f, start + blockWidth), 1});
}

}  // namespace kesto::engine

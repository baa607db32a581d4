/*
 * Remembers the frame a question was asked in, so that its answer is held back until a later
 * frame.
 */
#include "engine/platform/FrameAnswer.h"

#include "engine/platform/FrameGate.h"
#include "engine/time/Time.h"

namespace kesto::engine {

void FrameAnswer::Ask() {
    askedIn_.reset();
    if (FrameGate::FramesWaitForWork()) askedIn_ = Time::FrameCount();
}

bool FrameAnswer::TooSoon() const { return askedIn_ && *askedIn_ >= Time::FrameCount(); }

}  // namespace kesto::engine

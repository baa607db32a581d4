#include "engine/platform/HeadlessBackend.h"

#include <thread>

#include "engine/platform/FrameGate.h"

namespace kesto::engine {

HeadlessBackend::HeadlessBackend(ClockKind kind) : clock(kind) {}

double HeadlessBackend::Now() {
    if (clock == ClockKind::Virtual) return static_cast<double>(++virtualFrames) * VIRTUAL_FRAME_SECONDS;
    return pacer.SecondsSinceStart();
}

void HeadlessBackend::WaitForNextFrame() {
    if (clock == ClockKind::Virtual) {
        // No real time passes between virtual frames, except what background work asks for:
        // a bounded moment for a result due now (a video's picture), a real frame's time for
        // work that runs on real time (a transfer).
        const auto now = std::chrono::steady_clock::now();
        const auto limit = now + MAX_GATE_WAIT;
        while (FrameGate::IsHeld() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (FrameGate::WantsPacing()) std::this_thread::sleep_until(lastVirtualFrame + REAL_FRAME);
        lastVirtualFrame = std::chrono::steady_clock::now();
        return;
    }
    pacer.WaitForNextFrame();
}

}  // namespace kesto::engine

#include "engine/HeadlessBackend.h"

#include <thread>

#include "engine/FrameGate.h"

namespace kesto::engine {

HeadlessBackend::HeadlessBackend(ClockKind kind) : clock(kind) {}

double HeadlessBackend::Now() {
    if (clock == ClockKind::Virtual) return static_cast<double>(++virtualFrames) * VIRTUAL_FRAME_SECONDS;
    return pacer.SecondsSinceStart();
}

void HeadlessBackend::WaitForNextFrame() {
    if (clock == ClockKind::Virtual) {
        // No real time passes between virtual frames, except a bounded moment for background
        // work that the next frame would otherwise outrun (a video's due picture).
        const auto limit = std::chrono::steady_clock::now() + MAX_GATE_WAIT;
        while (FrameGate::IsHeld() && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return;
    }
    pacer.WaitForNextFrame();
}

}  // namespace kesto::engine

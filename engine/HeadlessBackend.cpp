#include "engine/HeadlessBackend.h"

#include <thread>

#include "engine/Application.h"
#include "engine/FrameGate.h"

namespace kesto::engine {

HeadlessBackend::HeadlessBackend(ClockKind kind)
    : clock(kind), start(std::chrono::steady_clock::now()), nextFrame(start) {}

double HeadlessBackend::Now() {
    if (clock == ClockKind::Virtual) return static_cast<double>(++virtualFrames) * VIRTUAL_FRAME_SECONDS;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
    const int rate = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
    nextFrame += std::chrono::microseconds(1000000 / rate);
    const auto now = std::chrono::steady_clock::now();
    if (nextFrame < now) nextFrame = now;
    std::this_thread::sleep_until(nextFrame);
}

}  // namespace kesto::engine

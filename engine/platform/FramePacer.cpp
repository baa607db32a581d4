/*
 * Paces real-clock frames by advancing a deadline one interval at a time and sleeping until it.
 */
#include "engine/platform/FramePacer.h"

#include <thread>

#include "engine/platform/Application.h"

namespace kesto::engine {

FramePacer::FramePacer() : start(std::chrono::steady_clock::now()), nextFrame(start) {}

double FramePacer::SecondsSinceStart() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FramePacer::WaitForNextFrame() {
    const int rate = Application::TargetFrameRate() > 0 ? Application::TargetFrameRate() : 60;
    nextFrame += std::chrono::microseconds(1000000 / rate);
    const auto now = std::chrono::steady_clock::now();
    // Due at 100 ms but reached at 130, the deadline becomes 130, so the next falls a full
    // interval later.
    if (nextFrame < now) nextFrame = now;
    std::this_thread::sleep_until(nextFrame);
}

}  // namespace kesto::engine

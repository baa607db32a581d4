#pragma once

#include <chrono>

#include "engine/platform/Backend.h"
#include "engine/platform/FramePacer.h"

namespace kesto::engine {

enum class ClockKind { Virtual, Real };

// No window and silent audio. With the virtual clock every frame is exactly 1/60 s later than
// the one before, so runs are fully deterministic; with the real clock frames are paced to the
// target frame rate.
class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(ClockKind clock);
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    double Now() override;
    void PumpEvents() override {}
    void Render() override {}
    void WaitForNextFrame() override;

    static constexpr double VIRTUAL_FRAME_SECONDS = 1.0 / 60.0;
    // The longest a virtual frame waits for held background work.
    static constexpr std::chrono::milliseconds MAX_GATE_WAIT{250};
    // A frame's real time at 60 frames a second, for work that asks for pacing.
    static constexpr std::chrono::microseconds REAL_FRAME{16667};

private:
    ClockKind clock;
    bool waitForDueResults;
    long long virtualFrames = 0;
    FramePacer pacer;
    std::chrono::steady_clock::time_point lastVirtualFrame = std::chrono::steady_clock::now();
};

}  // namespace kesto::engine

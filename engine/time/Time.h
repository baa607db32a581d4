#pragma once

#include <cstdint>

namespace kesto::engine {

// The engine's time as of the current frame. Written only by the frame loop; readable from any
// thread (the values are atomics).
class Time {
public:
    // Scaled seconds since start-up: the sum of every frame's delta times the time scale.
    static double TimeSinceStart();
    // Real (unscaled) seconds since start-up, by the clock in use.
    static double RealTimeSinceStart();
    // Scaled seconds of this frame.
    static double DeltaTime();
    // Unscaled seconds of this frame.
    static double UnscaledDeltaTime();
    static std::int64_t FrameCount();
    static double TimeScale();
    static void SetTimeScale(double scale);

    // The fixed step of FixedUpdate, in scaled seconds.
    static constexpr double FIXED_STEP = 0.02;

    // Frame loop only: begin a frame whose real time is `realNow` seconds since start-up.
    static void BeginFrame(double realNow);
    // Tests and engine start: back to time zero, frame zero, scale 1.
    static void Reset();
};

}  // namespace kesto::engine

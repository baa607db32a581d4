/*
 * Keeps the frame's clock values, which change together in BeginFrame and otherwise hold still, so
 * code that reads them during a frame works with the same time throughout. A new time scale takes
 * effect at the next BeginFrame.
 */
#include "engine/time/Time.h"

#include <atomic>

namespace kesto::engine {

namespace {
std::atomic<double> scaledTime{0};
std::atomic<double> realTime{0};
std::atomic<double> deltaTime{0};
std::atomic<double> unscaledDelta{0};
std::atomic<std::int64_t> frameCount{0};
std::atomic<double> timeScale{1};
}  // namespace

double Time::TimeSinceStart() { return scaledTime; }
double Time::RealTimeSinceStart() { return realTime; }
double Time::DeltaTime() { return deltaTime; }
double Time::UnscaledDeltaTime() { return unscaledDelta; }
std::int64_t Time::FrameCount() { return frameCount; }
double Time::TimeScale() { return timeScale; }
void Time::SetTimeScale(double scale) { timeScale = scale < 0 ? 0 : scale; }

void Time::BeginFrame(double realNow) {
    // Needs the previous frame's realTime, so it is read before the store below. From 10.0 to 10.5
    // at scale 0.5, unscaled is 0.5 and scaled 0.25.
    const double unscaled = realNow - realTime.load();
    const double scaled = unscaled * timeScale.load();
    unscaledDelta = unscaled;
    deltaTime = scaled;
    realTime = realNow;
    scaledTime = scaledTime.load() + scaled;
    frameCount = frameCount.load() + 1;
}

void Time::Reset() {
    scaledTime = 0;
    realTime = 0;
    deltaTime = 0;
    unscaledDelta = 0;
    frameCount = 0;
    timeScale = 1;
}

}  // namespace kesto::engine

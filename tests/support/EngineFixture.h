#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/platform/HeadlessBackend.h"
#include "engine/time/Time.h"
#include "engine/time/WallClock.h"
#include "tests/support/StepUntil.h"

namespace kesto::testing {

// A headless engine on the virtual clock (1/60 s a frame), with the trace recorded, torn down
// after each test. The log switch is on during the test (start-up turns it off) and back as it
// was afterwards, so that a later test in the same process finds it untouched.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        logWasEnabled = engine::Log::IsEnabled();
        engine::Log::SetEcho(false);
        engine::Log::SetEnabled(true);
        engine::Trace::StartRecording();
        engine::Engine::Start(std::make_unique<engine::HeadlessBackend>(engine::ClockKind::Virtual));
    }

    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Trace::StopRecording();
        engine::Log::SetEnabled(logWasEnabled);
        engine::WallClock::Reset();
    }

    static void Frames(int count) {
        for (int i = 0; i < count; ++i) engine::Engine::RunFrame();
    }

    // Runs frames until `seconds` more of real time have passed on the virtual clock.
    static void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }

    // Runs frames until `done` holds, for work on real threads; false if it hung (see HANG_GUARD).
    template <typename Done>
    static bool FramesUntil(Done&& done) {
        // Like a headless run: between frames the backend gives held background work (a video
        // opening, a transfer) its moment, so virtual time does not run away while it works.
        return StepUntil(done, [] {
            engine::Engine::RunFrame();
            engine::Engine::GetBackend()->WaitForNextFrame();
        });
    }

private:
    bool logWasEnabled = true;
};

}  // namespace kesto::testing

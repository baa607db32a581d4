#include "engine/platform/HeadlessBackend.h"

#include <cstdlib>
#include <string_view>
#include <thread>

#include "engine/platform/FrameGate.h"

namespace kesto::engine {

namespace {
// KESTO_HEADLESS_GATE=pace never waits for a due result: pictures show whenever they arrive, and
// transfers run on real time, each frame taking a real frame's time while one is in flight (their
// frame schedule needs the waits). Runs are then no longer reproducible; the tour's benchmark
// uses it as the lower bound of what the waits may cost.
bool WaitsForDueResults() {
    const char* gate = std::getenv("KESTO_HEADLESS_GATE");
    return !(gate && std::string_view(gate) == "pace");
}
}  // namespace

HeadlessBackend::HeadlessBackend(ClockKind kind) : clock(kind), waitForDueResults(WaitsForDueResults()) {
    if (clock == ClockKind::Virtual && waitForDueResults) FrameGate::SetFramesWaitForWork(true);
}

HeadlessBackend::~HeadlessBackend() {
    if (clock == ClockKind::Virtual && waitForDueResults) FrameGate::SetFramesWaitForWork(false);
}

double HeadlessBackend::Now() {
    if (clock == ClockKind::Virtual) return static_cast<double>(++virtualFrames) * VIRTUAL_FRAME_SECONDS;
    return pacer.SecondsSinceStart();
}

void HeadlessBackend::WaitForNextFrame() {
    if (clock == ClockKind::Virtual) {
        // No real time passes between virtual frames, except what background work asks for:
        // a bounded moment for a result due now (a video's picture, a transfer's next bytes), a
        // real frame's time for work that runs on real time (a transfer whose server stopped).
        // The work that holds the gate releases it when it delivers, so the wait ends then.
        if (waitForDueResults) FrameGate::WaitUntilReleased(std::chrono::steady_clock::now() + MAX_GATE_WAIT);
        if (waitForDueResults ? FrameGate::WantsPacing() : FrameGate::WantsRealFramePace())
            std::this_thread::sleep_until(lastVirtualFrame + REAL_FRAME);
        lastVirtualFrame = std::chrono::steady_clock::now();
        return;
    }
    pacer.WaitForNextFrame();
}

}  // namespace kesto::engine

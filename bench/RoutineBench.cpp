#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessBackend.h"

using namespace kesto::engine;

namespace {

class Host : public Component {};

Routine WaitLong() { co_await WaitForSeconds(1e9); }

Routine ResumeEveryFrame() {
    for (;;) co_await WaitForSeconds(0);
}

void StartEngine() {
    Log::SetEcho(false);
    Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Virtual));
}

}  // namespace

// One frame while `range(0)` routines wait on timed waits that never end in the run: the goal is
// that this costs about the same as a frame with none.
static void BM_FrameWithWaitingRoutines(benchmark::State& state) {
    StartEngine();
    auto* host = GameObject::Create("Host")->AddComponent<Host>();
    for (long i = 0; i < state.range(0); ++i) host->StartRoutine(WaitLong());
    for (auto _ : state) Engine::RunFrame();
    Engine::Shutdown();
}
BENCHMARK(BM_FrameWithWaitingRoutines)->Arg(0)->Arg(10000);

// One frame that resumes `range(0)` routines: the cost should grow linearly with the number.
static void BM_FrameResumingRoutines(benchmark::State& state) {
    StartEngine();
    auto* host = GameObject::Create("Host")->AddComponent<Host>();
    for (long i = 0; i < state.range(0); ++i) host->StartRoutine(ResumeEveryFrame());
    for (auto _ : state) Engine::RunFrame();
    state.SetComplexityN(state.range(0));
    Engine::Shutdown();
}
BENCHMARK(BM_FrameResumingRoutines)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Complexity();

BENCHMARK_MAIN();

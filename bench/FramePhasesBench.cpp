// The cost of a frame against what the scene holds: components without per-frame hooks should
// cost nothing a frame, components with an Update their own call.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/HeadlessBackend.h"

using namespace kesto::engine;

namespace {

class Idle : public Component {};

class Counting : public Component {
public:
    void Update() override { benchmark::DoNotOptimize(++updates); }
    long updates = 0;
};

// `objects` objects three levels deep (as widgets sit in a canvas), each with one component of T.
template <typename T>
void FrameWith(benchmark::State& state) {
    Log::SetEcho(false);
    Engine::Start(std::make_unique<HeadlessBackend>(ClockKind::Virtual));
    auto* row = GameObject::Create("Row", GameObject::Create("Content", GameObject::Create("Canvas")));
    for (long i = 0; i < state.range(0); ++i) GameObject::Create("Item", row)->AddComponent<T>();
    Engine::RunFrame();
    for (auto _ : state) Engine::RunFrame();
    Engine::Shutdown();
}

}  // namespace

static void BM_FrameWithIdleComponents(benchmark::State& state) { FrameWith<Idle>(state); }
BENCHMARK(BM_FrameWithIdleComponents)->Arg(0)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

static void BM_FrameWithUpdatingComponents(benchmark::State& state) { FrameWith<Counting>(state); }
BENCHMARK(BM_FrameWithUpdatingComponents)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

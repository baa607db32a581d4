#include <benchmark/benchmark.h>

#include "engine/core/Trace.h"

// The cost of an event when nothing listens: every subsystem emits freely, so this must be tiny.
static void BM_TraceEmitWithoutListeners(benchmark::State& state) {
    for (auto _ : state) kesto::engine::Trace::Emit({{"ev", "bench"}});
}
BENCHMARK(BM_TraceEmitWithoutListeners);

BENCHMARK_MAIN();

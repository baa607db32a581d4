#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include "engine/core/Trace.h"

using kesto::engine::Trace;

// The cost of an event when nothing listens: every subsystem emits freely, so this must be tiny.
// Call sites pass a builder, so the event is never built.
static void BM_TraceEmitWithoutListeners(benchmark::State& state) {
    for (auto _ : state) Trace::Emit([&] { return Trace::Json{{"ev", "bench"}, {"value", 42}}; });
}
BENCHMARK(BM_TraceEmitWithoutListeners);

// The same event built before the call, as call sites did before: what the builder saves.
static void BM_TraceEmitBuiltEventWithoutListeners(benchmark::State& state) {
    for (auto _ : state) Trace::Emit(Trace::Json{{"ev", "bench"}, {"value", 42}});
}
BENCHMARK(BM_TraceEmitBuiltEventWithoutListeners);

BENCHMARK_MAIN();

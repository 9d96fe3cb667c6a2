/*
 * Times VeSynth::tick at its default settings, one sample per iteration.
 */
#include "VeSynth.h"
#include <benchmark/benchmark.h>
static void BM_Placeholder(benchmark::State& state) { VeSynth s; for (auto _ : state) benchmark::DoNotOptimize(s.tick()); }
BENCHMARK(BM_Placeholder);

// Cost, on the audio thread, of carrying the parameters into the engine at the start of a block: with
// nothing changed, with all thirty changed, and of setting the rate-dependent settings after a rate change.
// Run: build/bench/processor_bench --benchmark_filter=Apply\|Reapply
#include "ParameterApplication.h"
#include "ParameterTable.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
struct Applying
{
    Applying() { application.applyAll(processor.apvts, synth); }

    /** Moves every parameter between two values, so that each call finds all thirty changed. */
    void toggleAll()
    {
        flip = !flip;
        for (const auto& entry : parameterTable)
            processor.apvts.getParameter(entry.id)->setValueNotifyingHost(flip ? 0.3f : 0.7f);
    }

    VessaSynthAudioProcessor processor; // owns the parameter state
    VeSynth synth;
    ParameterApplication application;
    bool flip = false;
};

void BM_ApplyChangesNothingChanged(benchmark::State& state)
{
    Applying applying;
    for (auto _ : state)
        applying.application.applyChanges(applying.synth);
}
BENCHMARK(BM_ApplyChangesNothingChanged);

void BM_ApplyChangesAllThirtyChanged(benchmark::State& state)
{
    Applying applying;
    for (auto _ : state)
    {
        state.PauseTiming();
        applying.toggleAll();
        state.ResumeTiming();
        applying.application.applyChanges(applying.synth);
    }
}
BENCHMARK(BM_ApplyChangesAllThirtyChanged)->Unit(benchmark::kMicrosecond);

void BM_ReapplyRateDependent(benchmark::State& state)
{
    Applying applying;
    for (auto _ : state)
        applying.application.reapplyRateDependent(applying.synth);
}
BENCHMARK(BM_ReapplyRateDependent)->Unit(benchmark::kMicrosecond);
} // namespace

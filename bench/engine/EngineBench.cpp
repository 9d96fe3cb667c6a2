// Cost of VeSynth::tick per sample at the processor's default settings with 8 notes held, against the
// same STK objects ticked in a bare loop with the same arithmetic (tests/support/BareStkEngine.h).
#include "BareStkEngine.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <iostream>
#include <memory>

namespace
{
constexpr int blockSize = 256;
constexpr int warmUpSamples = 20000; // past the envelopes' attack and decay

// The engine's start-up line would break up the benchmark's table.
std::unique_ptr<VeSynth> quietEngine()
{
    std::cout.setstate(std::ios::failbit);
    auto synth = std::make_unique<VeSynth>();
    std::cout.clear();
    return synth;
}

struct EnginePlayer
{
    std::unique_ptr<VeSynth> synth = quietEngine();
    VeOsc* pan;

    EnginePlayer()
    {
        applyBareStkSettings(*synth, BareStkSettings());
        pan = synth->lfos.at(1);
    }

    // As the processor's sample loop: the mono sample, then the auto-pan LFO of the same sample.
    void renderBlock()
    {
        for (int n = 0; n < blockSize; ++n)
        {
            benchmark::DoNotOptimize(synth->tick());
            benchmark::DoNotOptimize(pan->tick());
        }
    }
};

struct BarePlayer
{
    std::unique_ptr<BareStkEngine> bare = std::make_unique<BareStkEngine>(BareStkSettings());

    void renderBlock()
    {
        for (int n = 0; n < blockSize; ++n)
        {
            benchmark::DoNotOptimize(bare->tick());
            benchmark::DoNotOptimize(bare->panValue);
        }
    }
};

benchmark::Counter perSample(double seconds, double samples)
{
    return benchmark::Counter(seconds / samples * 1e9);
}

void BM_Engine(benchmark::State& state)
{
    EnginePlayer engine;
    for (int n = 0; n < warmUpSamples / blockSize; ++n)
        engine.renderBlock();
    for (auto _ : state)
        engine.renderBlock();
    state.SetItemsProcessed(state.iterations() * blockSize);
}

void BM_BareStk(benchmark::State& state)
{
    BarePlayer bare;
    for (int n = 0; n < warmUpSamples / blockSize; ++n)
        bare.renderBlock();
    for (auto _ : state)
        bare.renderBlock();
    state.SetItemsProcessed(state.iterations() * blockSize);
}

// Both in one loop, block by block in alternating order, so that both see the same machine state;
// "ratio" is engine time / bare-loop time and must stay at or below 1.05.
void BM_EngineOverBareStk(benchmark::State& state)
{
    EnginePlayer engine;
    BarePlayer bare;
    for (int n = 0; n < warmUpSamples; ++n)
    {
        const float expected = bare.bare->tick();
        if (engine.synth->tick() != expected || engine.pan->tick() != bare.bare->panValue)
        {
            state.SkipWithError("the bare loop does not compute what the engine computes");
            return;
        }
    }

    using Clock = std::chrono::steady_clock;
    Clock::duration engineTime{}, bareTime{};
    bool engineFirst = true;
    for (auto _ : state)
    {
        const auto t0 = Clock::now();
        if (engineFirst)
            engine.renderBlock();
        else
            bare.renderBlock();
        const auto t1 = Clock::now();
        if (engineFirst)
            bare.renderBlock();
        else
            engine.renderBlock();
        const auto t2 = Clock::now();
        (engineFirst ? engineTime : bareTime) += t1 - t0;
        (engineFirst ? bareTime : engineTime) += t2 - t1;
        engineFirst = !engineFirst;
    }

    const double samples = static_cast<double>(state.iterations()) * blockSize;
    const double engineSeconds = std::chrono::duration<double>(engineTime).count();
    const double bareSeconds = std::chrono::duration<double>(bareTime).count();
    state.counters["engine_ns"] = perSample(engineSeconds, samples);
    state.counters["bare_ns"] = perSample(bareSeconds, samples);
    state.counters["ratio"] = engineSeconds / bareSeconds;
}
} // namespace

BENCHMARK(BM_Engine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareStk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineOverBareStk)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

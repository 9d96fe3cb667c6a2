// Cost of the block render against the engine alone, and of a long reverb tail with and without
// flush-to-zero. Run: build/bench/processor_bench --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int heldNotes[] = {57, 60, 64, 67, 69, 72, 76, 79};

/** A prepared processor, its settings made, playing the eight notes. */
struct Playing
{
    explicit Playing(int reverbType = -1)
    {
        processor.prepareToPlay(sampleRate, blockSize);
        if (reverbType >= 0)
        {
            auto* parameter = processor.apvts.getParameter("reverbType");
            parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(reverbType)));
        }
        juce::MidiBuffer midi;
        for (const int note : heldNotes)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
        processor.processBlock(buffer, midi);
        // Past the attack and decay: the voices sustain.
        for (int i = 0; i < 50; ++i)
            render();
    }

    void render() { processor.processBlock(buffer, noMidi); }

    VessaSynthAudioProcessor processor;
    juce::AudioBuffer<float> buffer{2, blockSize};
    juce::MidiBuffer noMidi;
};

void perSampleCounters(benchmark::State& state)
{
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * blockSize);
    state.counters["per_sample"] = benchmark::Counter(
        blockSize, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EngineTickAlone(benchmark::State& state)
{
    Playing playing;
    VeSynth& synth = *playing.processor.synth;
    for (auto _ : state)
    {
        juce::ScopedNoDenormals noDenormals;
        for (int i = 0; i < blockSize; ++i)
            benchmark::DoNotOptimize(synth.tick());
    }
    perSampleCounters(state);
}
BENCHMARK(BM_EngineTickAlone);

void BM_ProcessBlock(benchmark::State& state)
{
    Playing playing;
    for (auto _ : state)
    {
        playing.render();
        benchmark::DoNotOptimize(playing.buffer.getReadPointer(0));
    }
    perSampleCounters(state);
}
BENCHMARK(BM_ProcessBlock);

/** 60 s of tail after the notes end, block by block. With flush-to-zero the real processBlock runs;
    without, the same engine and output stages run on a thread that keeps subnormal numbers. Reports
    the mean cost per block in the first and the last 10 s and their ratio. */
void BM_ReverbTail(benchmark::State& state)
{
    const int reverbType = static_cast<int>(state.range(0));
    const bool flushToZero = state.range(1) != 0;
    constexpr int blocksPerTenSeconds = static_cast<int>(10.0 * sampleRate / blockSize);
    constexpr int tailBlocks = 6 * blocksPerTenSeconds;

    double first = 0.0, last = 0.0;
    for (auto _ : state)
    {
        state.PauseTiming();
        auto playing = std::make_unique<Playing>(reverbType);
        juce::MidiBuffer release;
        for (const int note : heldNotes)
            release.addEvent(juce::MidiMessage::noteOff(1, note), 0);
        playing->processor.processBlock(playing->buffer, release);
        OutputStages stages;
        const std::atomic<int> stereo{0};
        juce::FloatVectorOperations::disableDenormalisedNumberSupport(false);
        state.ResumeTiming();

        for (int block = 0; block < tailBlocks; ++block)
        {
            const auto start = std::chrono::steady_clock::now();
            if (flushToZero)
                playing->render();
            else
                stages.render(*playing->processor.synth, playing->buffer, 0.375, 0, 0.0, stereo);
            const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
            if (block < blocksPerTenSeconds)
                first += spent.count();
            else if (block >= tailBlocks - blocksPerTenSeconds)
                last += spent.count();
        }

        state.PauseTiming();
        playing.reset();
        state.ResumeTiming();
    }
    const double perRun = static_cast<double>(state.iterations()) * blocksPerTenSeconds;
    state.counters["first_10s_ns_per_block"] = first / perRun;
    state.counters["last_10s_ns_per_block"] = last / perRun;
    state.counters["last_over_first"] = last / first;
}
BENCHMARK(BM_ReverbTail)
    ->ArgNames({"reverbType", "ftz"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce; // the processor's parameters need the message manager
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Cost of the block render against the engine alone, and of a long reverb tail with and without
// flush-to-zero. Run: build/bench/processor_bench --benchmark_repetitions=5
// --benchmark_report_aggregates_only=true
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <ctime>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr int heldNotes[] = {57, 60, 64, 67, 69, 72, 76, 79};

// This thread's CPU time: other processes on the machine don't count against a block.
double threadNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}

/** A prepared processor, its settings made, playing the eight notes. */
struct Playing
{
    explicit Playing(int reverbType = 1)
    {
        processor.prepareToPlay(sampleRate, blockSize);
        set("reverbType", reverbType);
        juce::MidiBuffer midi;
        for (const int note : heldNotes)
            midi.addEvent(juce::MidiMessage::noteOn(1, note, juce::uint8(100)), 0);
        processor.processBlock(buffer, midi);
        // Past the attack and decay: the voices sustain.
        for (int i = 0; i < 50; ++i)
            render();
    }

    void render() { processor.processBlock(buffer, noMidi); }

    void set(const char* id, int value)
    {
        auto* parameter = processor.apvts.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(static_cast<float>(value)));
    }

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

/** 60 s of tail after the notes end, block by block, for each reverb at its default size. With
    flush-to-zero the real processBlock runs; without, the same engine and output stages run on a
    thread that keeps subnormal numbers. The 24 oscillators tick on through the tail and dominate its
    cost; with their waveforms switched off (they then stand still) the effects' own cost shows.
    Reports the mean CPU time per block in each 10 s and the ratio of the last 10 s to the first. */
void BM_ReverbTail(benchmark::State& state)
{
    const int reverbType = static_cast<int>(state.range(0));
    const bool oscillators = state.range(1) != 0;
    const bool flushToZero = state.range(2) != 0;
    constexpr int blocksPerTenSeconds = static_cast<int>(10.0 * sampleRate / blockSize);
    constexpr int windows = 6;

    double spentPerWindow[windows] = {};
    for (auto _ : state)
    {
        state.PauseTiming();
        auto playing = std::make_unique<Playing>(reverbType);
        juce::MidiBuffer release;
        for (const int note : heldNotes)
            release.addEvent(juce::MidiMessage::noteOff(1, note), 0);
        playing->processor.processBlock(playing->buffer, release);
        if (!oscillators)
        {
            for (const char* id : {"osc1Waveform", "osc2Waveform", "osc3Waveform"})
                playing->set(id, 0);
            playing->render();
        }
        OutputStages stages;
        const std::atomic<int> stereo{0};
        juce::FloatVectorOperations::disableDenormalisedNumberSupport(false);
        state.ResumeTiming();

        for (int block = 0; block < windows * blocksPerTenSeconds; ++block)
        {
            const double start = threadNanoseconds();
            if (flushToZero)
                playing->render();
            else
                stages.render(*playing->processor.synth, playing->buffer, 0.375, 0, 0.0, stereo);
            spentPerWindow[block / blocksPerTenSeconds] += threadNanoseconds() - start;
        }

        state.PauseTiming();
        playing.reset();
        state.ResumeTiming();
    }
    const double perRun = static_cast<double>(state.iterations()) * blocksPerTenSeconds;
    for (int w = 0; w < windows; ++w)
        state.counters["us_per_block_" + std::to_string(w * 10) + "s"] = spentPerWindow[w] / perRun / 1000.0;
    state.counters["last_over_first"] = spentPerWindow[windows - 1] / spentPerWindow[0];
}
BENCHMARK(BM_ReverbTail)
    ->ArgNames({"reverbType", "oscillators", "ftz"})
    ->ArgsProduct({{0, 1, 2, 3}, {1, 0}, {1, 0}})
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

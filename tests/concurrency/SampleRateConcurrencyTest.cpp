#include "ParameterApplication.h"
#include "PluginProcessor.h"
#include "VeRateGuard.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <stk/Stk.h>
#include <thread>
#include <vector>

namespace
{
/** STK is not built with the sanitizer, so the writes that its rate-change alerts make into an engine's
    oscillators and envelopes are invisible to it. This listener, alerted with them, makes writes of the
    same kind in code the sanitizer sees: it stores each voice oscillator's volume of one engine again. A
    rate change that overlapped that engine's render would show as a race with the render's reads. */
class RateChangeWitness final : public stk::Stk
{
public:
    explicit RateChangeWitness(VeSynth& observed) : synth(observed)
    {
        for (auto* voice : synth.voices)
            for (auto* oscillator : voice->oscillators)
                volumes.push_back(oscillator->volume);
        std::lock_guard<std::mutex> lock(VeRateGuard::structureMutex());
        addSampleRateAlert(this);
    }

    ~RateChangeWitness() override
    {
        std::lock_guard<std::mutex> lock(VeRateGuard::structureMutex());
        removeSampleRateAlert(this);
    }

    int changesSeen = 0;

private:
    void sampleRateChanged(stk::StkFloat, stk::StkFloat) override
    {
        std::size_t i = 0;
        for (auto* voice : synth.voices)
            for (auto* oscillator : voice->oscillators)
                oscillator->volume = volumes[i++];
        ++changesSeen;
    }

    VeSynth& synth;
    std::vector<double> volumes;
};
} // namespace

// STK keeps one sample rate and one unlocked list of rate-change listeners for the whole process. Under
// ThreadSanitizer this shows that a rate change made by one instance's prepare never overlaps another
// instance's block, nor the building, first parameter pass or destruction of a third instance's engine.
TEST(ConcurrencyRate, PrepareElsewhereNeverOverlapsARenderOrAnEngineBeingBuilt)
{
    VessaSynthAudioProcessor rendering;
    VessaSynthAudioProcessor preparing;
    rendering.prepareToPlay(44100.0, 256);
    preparing.prepareToPlay(44100.0, 256);
    RateChangeWitness witness(*rendering.synth);

    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio(
        [&]
        {
            juce::AudioBuffer<float> buffer(2, 256);
            juce::MidiBuffer midi;
            for (int block = 0; !stop.load(); ++block)
            {
                midi.clear();
                if (block % 8 == 0)
                    midi.addEvent(
                        juce::MidiMessage::noteOn(1, 48 + block % 24, static_cast<juce::uint8>(100)), 0);
                if (block % 8 == 4)
                    midi.addEvent(juce::MidiMessage::noteOff(1, 48 + (block - 4) % 24), 0);
                rendering.processBlock(buffer, midi);
                blocks.fetch_add(1);
            }
        });

    std::atomic<bool> hostDone{false};
    std::thread host(
        [&]
        {
            // Rendering must be under way before the first rate change.
            while (blocks.load() < 4)
                std::this_thread::yield();
            for (int i = 0; i < 60; ++i)
            {
                preparing.prepareToPlay(i % 2 == 0 ? 192000.0 : 48000.0, 256);
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            hostDone.store(true);
        });

    // Meanwhile, on the message thread, instances come and go; each lives a while, so that rate changes
    // land between its construction and its destruction.
    int built = 0;
    while (!hostDone.load())
    {
        VessaSynthAudioProcessor passing;
        ++built;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GT(built, 1);
    EXPECT_EQ(witness.changesSeen, 60);

    host.join();
    const int blocksSoFar = blocks.load();
    while (blocks.load() < blocksSoFar + 2)
        std::this_thread::yield();
    stop.store(true);
    audio.join();

    // The renderer's settings followed the last rate before its last blocks.
    const auto rate = stk::Stk::sampleRate();
    const auto base = ParameterApplication::delaySamples(500, rate);
    for (unsigned long k = 0; k < 4; ++k)
        EXPECT_EQ(ParameterApplication::echoDelay(rendering.synth->echoes[k]), base * (k + 1)) << rate;
}

// Hosts prepare every instance again when a plug-in is added, when transport starts and when the block
// size changes; an instance added above 110.25 kHz also grows its own echo lines on its first prepare.
// Neither may put a dropout into an instance that is playing at the rate already in force: none of its
// blocks stands aside (silent, its MIDI kept for later). A real rate change still holds every render off.
TEST(ConcurrencyRate, PrepareAtTheRateInForceHoldsNoOtherInstanceOff)
{
    constexpr int blockSize = 128;
    for (const double rateInForce : {48000.0, 192000.0})
    {
        SCOPED_TRACE(rateInForce);
        VessaSynthAudioProcessor playing;
        VessaSynthAudioProcessor preparing;
        playing.prepareToPlay(rateInForce, blockSize);
        preparing.prepareToPlay(rateInForce, blockSize);

        std::atomic<bool> stop{false};
        std::atomic<int> blocks{0};
        std::atomic<int> silentBlocks{0};
        std::atomic<int> deferredNotes{0};
        std::thread audio(
            [&]
            {
                constexpr int heldNote = 60;
                juce::AudioBuffer<float> buffer(2, blockSize);
                juce::MidiBuffer midi;
                midi.ensureSize(256);
                for (int block = 0; !stop.load(); ++block)
                {
                    // A note held throughout; a probe note started in every odd block and ended in the next.
                    const int probe = 72 + (block / 2) % 12;
                    midi.clear();
                    if (block == 0)
                        midi.addEvent(juce::MidiMessage::noteOn(1, heldNote, juce::uint8(100)), 0);
                    if (block % 2 == 1)
                        midi.addEvent(juce::MidiMessage::noteOn(1, probe, juce::uint8(100)), 0);
                    else if (block > 0)
                        midi.addEvent(juce::MidiMessage::noteOff(1, 72 + (block / 2 - 1) % 12), 0);
                    playing.processBlock(buffer, midi);

                    if (!(playing.outputLevel.load() > 0.0f))
                        silentBlocks.fetch_add(1);
                    if (block % 2 == 1)
                    {
                        bool held = false;
                        for (const auto* voice : playing.synth->voices)
                            held = held || voice->note == probe;
                        if (!held)
                            deferredNotes.fetch_add(1);
                    }
                    blocks.fetch_add(1);
                }
            });

        // While the first one plays, another instance is prepared again and again at the rate in force, and
        // new instances are added: built, then prepared.
        while (blocks.load() < 4)
            std::this_thread::yield();
        const int firstBlock = blocks.load();
        int prepares = 0;
        int added = 0;
        while (blocks.load() < firstBlock + 400 || prepares < 400 || added < 3)
        {
            if (prepares % 100 == 0)
            {
                VessaSynthAudioProcessor addedInstance;
                addedInstance.prepareToPlay(rateInForce, blockSize);
                ++added;
            }
            preparing.prepareToPlay(rateInForce, prepares % 2 == 0 ? blockSize : 2 * blockSize);
            ++prepares;
        }
        EXPECT_EQ(silentBlocks.load(), 0) << "blocks that stood aside for another instance's prepare";
        EXPECT_EQ(deferredNotes.load(), 0) << "MIDI kept back for another instance's prepare";

        // A real change of rate still holds the playing instance off: its blocks stand aside meanwhile.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        for (int i = 0; silentBlocks.load() == 0 && std::chrono::steady_clock::now() < deadline; ++i)
            preparing.prepareToPlay(i % 2 == 0 ? 44100.0 : rateInForce, blockSize);
        EXPECT_GT(silentBlocks.load(), 0);

        stop.store(true);
        audio.join();
    }
}

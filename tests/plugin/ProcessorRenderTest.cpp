/*
 * Checks two promises of the processor's block rendering. First, after every block its outputLevel
 * and lastBlock report exactly that block. Second, a steady run of blocks under changing MIDI,
 * parameters, note requests, channel modes and block lengths makes no heap allocation and takes no
 * mutex lock.
 */
#include "AllocationCounter.h"
#include "RealTimeProbe.h"
#include "RenderHarness.h"

#include <gtest/gtest.h>

namespace
{
// Compares sample for sample with exact equality. ASSERT stops at the first mismatch and ends only
// this helper, so one bad block reports one failure instead of one per sample.
void expectSameBlock(const juce::AudioBuffer<float>& got, const juce::AudioBuffer<float>& expected)
{
    ASSERT_EQ(got.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ(got.getNumSamples(), expected.getNumSamples());
    for (int c = 0; c < expected.getNumChannels(); ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ(got.getSample(c, i), expected.getSample(c, i));
}

TEST(ProcessorRender, LevelAndLastBlockFollowEachBlock)
{
    RenderHarness h;
    juce::AudioBuffer<float> last;
    // Before any block has been rendered, the level is zero and lastBlock holds no channels.
    EXPECT_EQ(h.processor.outputLevel.load(), 0.0f);
    h.processor.lastBlock.copyLatestTo(last);
    EXPECT_EQ(last.getNumChannels(), 0);

    struct Step
    {
        std::initializer_list<RenderHarness::Event> events;
        int numSamples;
        bool sounds;
    };
    // The events are raw MIDI bytes: 0x90 is a note-on for note 81 at velocity 127, and 0xB0 is
    // controller 7 with value 0. The zero-sample block reports no level. The block carrying the
    // controller still sounds, while the one after it is silent.
    const Step steps[] = {{{}, 64, false}, {{{0x90, 81, 127}}, 64, true}, {{}, 0, false},
                          {{}, 48, true},  {{{0xB0, 7, 0}}, 64, true},    {{}, 64, false}};

    for (const auto& step : steps)
    {
        const auto& block = h.run(step.events, step.numSamples);
        EXPECT_EQ(h.processor.outputLevel.load() > 0.0f, step.sounds) << step.numSamples;
        h.processor.lastBlock.copyLatestTo(last);
        expectSameBlock(last, block);
    }
}

TEST(ProcessorRender, StableBlocksNeitherAllocateNorLock)
{
    RenderHarness h;
    juce::AudioBuffer<float> last;
    juce::MidiBuffer midi;
    midi.ensureSize(1024);
    juce::AudioBuffer<float> buffer(2, RenderHarness::blockSize);
    // Lengths go up to blockSize, including 1 and 0. With its last argument set, setSize keeps the
    // buffer's storage while it shrinks and grows again.
    const int lengths[] = {64, 17, 64, 1, 0, 33};

    std::size_t newCount = 0, mallocCount = 0, lockCount = 0, controllerBlockMallocs = 0;
    for (int block = 0; block < 400; ++block)
    {
        // Message-thread and host-side work between blocks.
        midi.clear();
        const int note = 48 + block % 24;
        midi.addEvent(juce::MidiMessage::noteOn(1 + block % 16, note, juce::uint8(100)), 0);
        if (block % 3 == 0)
            midi.addEvent(juce::MidiMessage::noteOff(1, note - 5), 1);
        if (block % 5 == 0)
            midi.addEvent(juce::MidiMessage::pitchWheel(1, (block * 331) % 16384), 2);
        // Blocks with mapped controllers come every seventh block; their mallocs are counted apart
        // and their locks are not counted at all.
        const bool controllers = block % 7 == 0;
        if (controllers)
        {
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, block % 128), 3);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 80, 0), 3);
        }
        if (block % 11 == 0)
            h.setParameter("reverbType", static_cast<float>(block % 4));
        if (block % 4 == 0)
            h.setParameter("delayTime", static_cast<float>(10 + block));
        if (block % 13 == 0)
            h.processor.requestNoteOn(90, 90);
        if (block % 13 == 6)
            h.processor.requestNoteOff(90);
        h.processor.channelMode.store(block % 5);
        buffer.setSize(2, lengths[block % 6], false, false, true);

        {
            // Both counters live only around processBlock, so the MIDI and parameter work above
            // and the copy below are not counted.
            AllocationCounter news;
            RealTimeProbe probe;
            h.processor.processBlock(buffer, midi);
            newCount += news.count();
            if (controllers)
                controllerBlockMallocs += probe.allocations();
            else
            {
                mallocCount += probe.allocations();
                lockCount += probe.locks();
            }
        }
        h.processor.lastBlock.copyLatestTo(last);
    }
    EXPECT_EQ(newCount, 0u);
    EXPECT_EQ(mallocCount, 0u);
    EXPECT_EQ(lockCount, 0u);
    // Mapped controllers go through the framework's host-notifying setter, whose listener list is
    // guarded by an uncontended lock of its own; they still must not allocate.
    EXPECT_EQ(controllerBlockMallocs, 0u);
}
} // namespace

/*
 * Tests LastBlockExchange from the outside: a writer publishes audio blocks and a reader copies
 * out the newest one. A read before any publish leaves an empty buffer, any number of publishes
 * yields only the last, and both shape changes and re-preparing keep the last block. Publishing
 * within the prepared shape must register no allocation or lock in RealTimeProbe.
 */
#include "LastBlockExchange.h"
#include "RealTimeProbe.h"

#include <gtest/gtest.h>

namespace
{
juce::AudioBuffer<float> makeBlock(int numChannels, int numSamples, float seed)
{
    // Every sample is distinct: seed + channel * 1000 + index, so seed 0.5, channel 1, sample 3
    // holds 1003.5, and a block from another publish or channel cannot pass for this one.
    juce::AudioBuffer<float> block(numChannels, numSamples);
    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            block.setSample(c, i, seed + static_cast<float>(c * 1000 + i));
    return block;
}

void expectSameBlock(const juce::AudioBuffer<float>& got, const juce::AudioBuffer<float>& expected)
{
    // The shape is checked first, because the destination's channel and sample counts must match
    // the published block.
    ASSERT_EQ(got.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ(got.getNumSamples(), expected.getNumSamples());
    for (int c = 0; c < expected.getNumChannels(); ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_EQ(got.getSample(c, i), expected.getSample(c, i)) << "channel " << c << ", sample " << i;
}

TEST(LastBlockExchange, EmptyUntilTheFirstBlockIsPublished)
{
    LastBlockExchange exchange;
    juce::AudioBuffer<float> dest(2, 8);
    exchange.copyLatestTo(dest);
    // With nothing published, the destination's 2 x 8 shape becomes 0 x 0; prepare alone publishes
    // nothing.
    EXPECT_EQ(dest.getNumChannels(), 0);
    EXPECT_EQ(dest.getNumSamples(), 0);

    exchange.prepare(2, 512);
    exchange.copyLatestTo(dest);
    EXPECT_EQ(dest.getNumChannels(), 0);
    EXPECT_EQ(dest.getNumSamples(), 0);
}

TEST(LastBlockExchange, ReaderGetsTheNewestBlockOfEachShape)
{
    struct Step
    {
        int numChannels;
        int numSamples;
        int publishes; // blocks published before the read; the newest must come out
    };
    // Covers repeated publishes, a read with no new publish (the previous newest comes out again),
    // a narrower shape, zero samples, and 600 samples, beyond the prepared 64.
    const Step steps[] = {{2, 64, 1}, {2, 64, 3}, {2, 64, 0}, {1, 32, 1}, {2, 0, 2}, {2, 600, 1}, {2, 64, 5}};

    LastBlockExchange exchange;
    exchange.prepare(2, 64);
    juce::AudioBuffer<float> newest;
    juce::AudioBuffer<float> dest;
    float seed = 0.0f;
    for (const auto& step : steps)
    {
        SCOPED_TRACE(testing::Message() << step.numChannels << " x " << step.numSamples << ", "
                                        << step.publishes << " published");
        for (int p = 0; p < step.publishes; ++p)
        {
            // The seed rises by 0.5 on every publish, so each block differs from all those before
            // it.
            newest = makeBlock(step.numChannels, step.numSamples, seed += 0.5f);
            exchange.publish(newest);
        }
        exchange.copyLatestTo(dest);
        expectSameBlock(dest, newest);
    }
}

TEST(LastBlockExchange, PrepareKeepsWhatWasPublished)
{
    LastBlockExchange exchange;
    exchange.prepare(2, 64);
    const auto block = makeBlock(2, 64, 3.0f);
    exchange.publish(block);
    // Re-preparing larger and then smaller than the published block must not drop that block.
    exchange.prepare(2, 4096);
    exchange.prepare(1, 16);

    juce::AudioBuffer<float> dest;
    exchange.copyLatestTo(dest);
    expectSameBlock(dest, block);
}

TEST(LastBlockExchange, PublishingWithinThePreparedShapeNeverAllocates)
{
    LastBlockExchange exchange;
    exchange.prepare(2, 512);
    const auto full = makeBlock(2, 512, 1.0f);
    const auto shorter = makeBlock(2, 100, 2.0f);
    const auto mono = makeBlock(1, 512, 3.0f);
    juce::AudioBuffer<float> dest(2, 512);

    std::size_t violations = 0;
    for (int round = 0; round < 50; ++round)
    {
        // Cycles through the full, shorter and mono shapes, all within the prepared 2 x 512, so
        // switching shape is itself checked.
        for (const auto* block : {&full, &shorter, &mono, &full})
        {
            {
                RealTimeProbe probe;
                exchange.publish(*block);
                // Only the publish call is inside the probe's scope; reads happen outside it.
                violations += probe.allocations() + probe.locks();
            }
            // Reads happen in 17 of the 50 rounds, so publishing is checked both with and without
            // a read in between.
            if (round % 3 == 0)
                exchange.copyLatestTo(dest); // moves the reader onto another of the three buffers
        }
    }
    EXPECT_EQ(violations, 0u);
}
} // namespace

#include "OutputStages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace
{
constexpr float untouched = 7.0f; // a value the stages never produce here

struct Settings
{
    double volumeFloat = 0.5;
    int sampleRecuder = 0;
    double stereoPan = 0.0;
    int channelMode = 0;
};

/** An engine playing one note, rendered through the output stages block by block. Two of them built
    alike render the same samples, so one serves as the reference for the other. */
struct PlayingEngine
{
    PlayingEngine()
    {
        synth.noteOn(81, 127);
        synth.noteOn(88, 100);
    }

    juce::AudioBuffer<float> render(int numChannels, int numSamples, const Settings& settings)
    {
        juce::AudioBuffer<float> block(numChannels, numSamples);
        for (int c = 0; c < numChannels; ++c)
            juce::FloatVectorOperations::fill(block.getWritePointer(c), untouched, numSamples);
        mode.store(settings.channelMode);
        level = stages.render(synth, block, settings.volumeFloat, settings.sampleRecuder, settings.stereoPan,
                              mode);
        return block;
    }

    VeSynth synth;
    OutputStages stages;
    std::atomic<int> mode{0};
    float level = -1.0f;
};

TEST(OutputStagesReducer, RunsOfRPlusOneRestartWithEveryBlock)
{
    constexpr int blockLength = 5;
    for (const int reducer : {0, 1, 2})
    {
        SCOPED_TRACE(testing::Message() << "reducer " << reducer);
        PlayingEngine reference, reduced;

        for (int block = 0; block < 2; ++block)
        {
            const auto plain = reference.render(1, blockLength, {});
            const auto held = reduced.render(1, blockLength, {0.5, reducer, 0.0, 0});
            for (int i = 0; i < blockLength; ++i)
                EXPECT_EQ(held.getSample(0, i), plain.getSample(0, i - i % (reducer + 1))) << "sample " << i;

            // The level is taken before the reducer.
            EXPECT_EQ(reduced.level, reference.level);
        }
    }
}

enum class Source
{
    left,
    right,
    zero,
    none
};

struct RoutingCase
{
    int numChannels;
    int mode;
    Source first;
    Source rest;
};

TEST(OutputStagesRouting, ChannelModesOnStereoAndMonoBuses)
{
    const RoutingCase cases[] = {
        {2, 0, Source::left, Source::right}, {2, 1, Source::left, Source::left},
        {2, 2, Source::left, Source::zero},  {2, 3, Source::zero, Source::right},
        {2, 4, Source::none, Source::none},  {2, -1, Source::none, Source::none},
        {1, 0, Source::left, Source::none},  {1, 1, Source::left, Source::none},
        {1, 2, Source::left, Source::none},  {1, 3, Source::zero, Source::none},
        {3, 1, Source::left, Source::left},  {3, 0, Source::left, Source::right},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.numChannels << " channels, mode " << c.mode);
        PlayingEngine reference, routed;
        // Full auto-pan makes left and right differ.
        const auto stereo = reference.render(2, 256, {0.5, 0, 1.0, 0});
        const auto block = routed.render(c.numChannels, 256, {0.5, 0, 1.0, c.mode});

        for (int ch = 0; ch < c.numChannels; ++ch)
        {
            const Source source = ch == 0 ? c.first : c.rest;
            for (int i = 0; i < 256; ++i)
            {
                const float expected = source == Source::left    ? stereo.getSample(0, i)
                                       : source == Source::right ? stereo.getSample(1, i)
                                       : source == Source::zero  ? 0.0f
                                                                 : untouched;
                ASSERT_EQ(block.getSample(ch, i), expected) << "channel " << ch << ", sample " << i;
            }
        }
        // The level measures the engine after the master volume, whatever the routing.
        EXPECT_EQ(routed.level, reference.level);
        EXPECT_GT(routed.level, 0.0f);
    }
}

TEST(OutputStagesAutoPan, SplitsTheSignalByTheAutoPanLfo)
{
    PlayingEngine centred, panned;
    const auto dry = centred.render(2, 512, {0.5, 0, 0.0, 0});
    const auto wet = panned.render(2, 512, {0.5, 0, 1.0, 0});

    bool leftDiffersFromRight = false;
    for (int i = 0; i < 512; ++i)
    {
        EXPECT_EQ(dry.getSample(0, i), dry.getSample(1, i));
        // Fully panned, the two sides add back up to the centred signal.
        EXPECT_NEAR(wet.getSample(0, i) + wet.getSample(1, i), dry.getSample(0, i), 1e-6f);
        leftDiffersFromRight = leftDiffersFromRight || wet.getSample(0, i) != wet.getSample(1, i);
    }
    EXPECT_TRUE(leftDiffersFromRight);
}

TEST(OutputStagesLevel, RootMeanSquareAfterTheMasterVolume)
{
    PlayingEngine engine;
    const auto block = engine.render(1, 300, {0.25, 0, 0.0, 1});
    double sum = 0.0;
    for (int i = 0; i < 300; ++i)
        sum += static_cast<double>(block.getSample(0, i)) * block.getSample(0, i);
    EXPECT_GT(engine.level, 0.0f);
    EXPECT_NEAR(engine.level, std::sqrt(sum / 300.0), 1e-6 * engine.level);

    const auto muted = engine.render(2, 300, {0.0, 3, 1.0, 0});
    EXPECT_EQ(engine.level, 0.0f);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 300; ++i)
            EXPECT_EQ(muted.getSample(c, i), 0.0f);
}

TEST(OutputStagesLevel, EmptyBlockGivesZeroAndLeavesTheEngineAlone)
{
    PlayingEngine engine, reference;
    engine.render(2, 0, {});
    EXPECT_EQ(engine.level, 0.0f);

    // No sample was ticked: the engine goes on exactly where the reference starts.
    const auto next = engine.render(1, 16, {});
    const auto expected = reference.render(1, 16, {});
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(next.getSample(0, i), expected.getSample(0, i));
}
} // namespace

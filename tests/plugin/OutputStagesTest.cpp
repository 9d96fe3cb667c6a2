#include "OutputStages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr float untouched = 7.0f; // a value the stages never produce here

/** Enough digits to tell two floats apart in a failure message. */
std::string digits(float got, float expected)
{
    std::ostringstream text;
    text << std::setprecision(9) << got << " instead of " << expected;
    return text.str();
}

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

// Gain and pan as volume 74 and stereoTremeloMix 37 give them: neither is exact in float, so a step done in
// the wrong precision shows in the samples.
constexpr double volume74 = 74 / 200.0;
constexpr double pan37 = 37 / 100.0;

/** One block as the stages must give it, worked out here step by step from a twin engine, each step in its
    own precision. */
struct Expected
{
    Expected(PlayingEngine& twin, int numSamples, const Settings& settings)
    {
        std::vector<float> out;
        std::vector<double> lfo;
        float sumOfSquares = 0.0f;
        for (int i = 0; i < numSamples; ++i)
        {
            const float s = twin.synth.tick();
            lfo.push_back(twin.synth.lfos.at(1)->tick());
            // Master volume in double, stored as float; the level adds its square in double.
            out.push_back(static_cast<float>(static_cast<double>(s) * settings.volumeFloat));
            const double square = static_cast<double>(out.back()) * static_cast<double>(out.back());
            sumOfSquares = static_cast<float>(static_cast<double>(sumOfSquares) + square);
        }
        level = numSamples == 0 ? 0.0f : std::sqrt(sumOfSquares / static_cast<float>(numSamples));

        const double p = settings.stereoPan;
        const int run = settings.sampleRecuder + 1;
        for (int i = 0; i < numSamples; ++i)
        {
            // Each run of the reducer holds its first sample; runs start at the block's first sample.
            const float x = out[static_cast<std::size_t>(i - i % run)];
            const auto g = static_cast<float>(0.5 * lfo[static_cast<std::size_t>(i)] + 0.5);
            const float xg = x * g; // the one product taken in float
            left.push_back(
                static_cast<float>(p * static_cast<double>(xg) + (1.0 - p) * static_cast<double>(x)));
            right.push_back(static_cast<float>(p * ((1.0 - static_cast<double>(g)) * static_cast<double>(x)) +
                                               (1.0 - p) * static_cast<double>(x)));
        }
    }

    std::vector<float> left, right;
    float level = 0.0f;
};

TEST(OutputStagesReducer, RunsOfRPlusOneRestartWithEveryBlock)
{
    constexpr int blockLength = 5;
    for (const int reducer : {0, 1, 2, 3})
    {
        SCOPED_TRACE(testing::Message() << "reducer " << reducer);
        PlayingEngine twin, reduced;
        const Settings settings{volume74, reducer, pan37, 0};

        for (int block = 0; block < 3; ++block)
        {
            const Expected expected(twin, blockLength, settings);
            const auto held = reduced.render(1, blockLength, settings);
            for (int i = 0; i < blockLength; ++i)
            {
                const float want = expected.left[static_cast<std::size_t>(i)];
                EXPECT_EQ(held.getSample(0, i), want)
                    << "block " << block << ", sample " << i << ": " << digits(held.getSample(0, i), want);
            }

            // The level is taken before the reducer.
            EXPECT_EQ(reduced.level, expected.level) << digits(reduced.level, expected.level);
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
        PlayingEngine twin, routed;
        // The auto-pan makes left and right differ.
        const Expected stereo(twin, 256, {volume74, 0, pan37, 0});
        const auto block = routed.render(c.numChannels, 256, {volume74, 0, pan37, c.mode});

        for (int ch = 0; ch < c.numChannels; ++ch)
        {
            const Source source = ch == 0 ? c.first : c.rest;
            for (int i = 0; i < 256; ++i)
            {
                const auto at = static_cast<std::size_t>(i);
                const float expected = source == Source::left    ? stereo.left[at]
                                       : source == Source::right ? stereo.right[at]
                                       : source == Source::zero  ? 0.0f
                                                                 : untouched;
                ASSERT_EQ(block.getSample(ch, i), expected) << "channel " << ch << ", sample " << i << ": "
                                                            << digits(block.getSample(ch, i), expected);
            }
        }
        // The level measures the engine after the master volume, whatever the routing.
        EXPECT_EQ(routed.level, stereo.level) << digits(routed.level, stereo.level);
        EXPECT_GT(routed.level, 0.0f);
    }
}

TEST(OutputStagesAutoPan, SplitsTheSignalByTheAutoPanLfo)
{
    struct Case
    {
        double volumeFloat;
        double stereoPan;
    };
    const Case cases[] = {{0.5, 0.0}, {0.5, 1.0}, {volume74, 0.0}, {volume74, 1.0}, {volume74, pan37}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "gain " << c.volumeFloat << ", pan " << c.stereoPan);
        PlayingEngine twin, panned;
        const Settings settings{c.volumeFloat, 0, c.stereoPan, 0};
        const Expected expected(twin, 512, settings);
        const auto block = panned.render(2, 512, settings);

        bool leftDiffersFromRight = false;
        for (int i = 0; i < 512; ++i)
        {
            const auto at = static_cast<std::size_t>(i);
            ASSERT_EQ(block.getSample(0, i), expected.left[at])
                << "left, sample " << i << ": " << digits(block.getSample(0, i), expected.left[at]);
            ASSERT_EQ(block.getSample(1, i), expected.right[at])
                << "right, sample " << i << ": " << digits(block.getSample(1, i), expected.right[at]);
            leftDiffersFromRight = leftDiffersFromRight || block.getSample(0, i) != block.getSample(1, i);
        }
        // Centred, both channels carry the same signal; any pan moves it between them.
        EXPECT_EQ(leftDiffersFromRight, c.stereoPan != 0.0);
    }
}

TEST(OutputStagesLevel, RootMeanSquareAfterTheMasterVolume)
{
    PlayingEngine engine, twin;
    const Settings settings{volume74, 0, 0.0, 1};
    const Expected expected(twin, 300, settings);
    engine.render(1, 300, settings);
    EXPECT_GT(engine.level, 0.0f);
    EXPECT_EQ(engine.level, expected.level) << digits(engine.level, expected.level);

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

/*
 * Loads the built plug-in through each hosted format at 44.1 and 48 kHz, sets a dry sine patch,
 * and checks what comes out: its pitch, silencing by controller 7, a saved and restored state, and
 * NaN parameter values. Each test gets a fresh instance from PluginHost::get().load and plays it
 * with renderBlocks, so MIDI given to a call reaches only that call's first block. Pitch comes
 * from zero crossings, and loudness from RMS or per-channel peak once the attack has passed.
 */
#include "PluginHost.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <tuple>
#include <vector>

namespace
{
// Every render uses this one size, and it is passed both to load and to renderBlocks, so the
// prepared block size matches the blocks played.
constexpr int blockSize = 512;

// A single sine oscillator, dry: every effect that would blur the period is mixed out.
struct PatchValue
{
    // The parameter name as hosts list it, looked up through findParameter; normalised is the 0..1
    // value handed to the host setter.
    const char* name;
    float normalised;
};
// clang-format off
const PatchValue sinePatch[] = {
    {"OSC 1 Wave", 1.0f / 3.0f}, // Sine
    {"OSC 2 Volume", 0.0f},
    {"OSC 3 Volume", 0.0f},
    {"Filter Mix", 0.0f},
    {"Delay Mix", 0.0f},
    {"Reverb Mix", 0.0f},
    {"Tremelo Mix", 0.0f},
    {"StereoTrem Mix", 0.0f},
};
// clang-format on

void setSinePatch(juce::AudioPluginInstance& instance)
{
    for (const auto& value : sinePatch)
    {
        // A missing name fails the test with that name; ASSERT_NE returns from this function, so
        // the later entries are not set.
        auto* parameter = findParameter(instance, value.name);
        ASSERT_NE(parameter, nullptr) << value.name;
        parameter->setValueNotifyingHost(value.normalised);
    }
}

juce::MidiBuffer noteOn(int note)
{
    juce::MidiBuffer midi;
    // Channel 1, velocity 100, at sample 0, so the note starts with the first rendered sample.
    midi.addEvent(juce::MidiMessage::noteOn(1, note, (juce::uint8)100), 0);
    return midi;
}

int blocksFor(double seconds, double sampleRate)
{
    // Rounds up, so at least the asked-for time is rendered: 0.5 s at 44100 Hz is 22050 samples or
    // 43.07 blocks, which gives 44 blocks or 22528 samples.
    return (int)std::ceil(seconds * sampleRate / blockSize);
}

// Mean frequency over the upward zero crossings, each placed between its two samples.
double measureFrequency(const float* samples, int numSamples, double sampleRate)
{
    std::vector<double> crossings;
    for (int i = 1; i < numSamples; ++i)
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f)
            crossings.push_back(i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]));
    // With fewer than two crossings there is no period to measure, and the 0 returned fails any
    // pitch check.
    if (crossings.size() < 2)
        return 0.0;
    // The span from first to last crossing holds one period fewer than there are crossings: 11
    // crossings over 1000 samples at 44100 Hz give 10 * 44100 / 1000 = 441 Hz.
    return (double)(crossings.size() - 1) * sampleRate / (crossings.back() - crossings.front());
}

float peak(const juce::AudioBuffer<float>& buffer, int start, int numSamples)
{
    // The largest absolute sample over every channel in the range, so sound on either channel
    // counts.
    float result = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        result = juce::jmax(result, buffer.getMagnitude(c, start, numSamples));
    return result;
}

class HostSoundTest : public ::testing::TestWithParam<std::tuple<std::string, double>>
{
  protected:
    juce::String formatName() const { return std::get<0>(GetParam()); }
    double sampleRate() const { return std::get<1>(GetParam()); }

    std::unique_ptr<juce::AudioPluginInstance> loadSinePatch()
    {
        // A null instance is passed on as is; load has already added a failure, and the test's
        // ASSERT_NE stops there.
        auto instance = PluginHost::get().load(formatName(), sampleRate(), blockSize);
        if (instance != nullptr)
            setSinePatch(*instance);
        return instance;
    }
};

TEST_P(HostSoundTest, NoteSoundsAtItsPitch)
{
    const auto instance = loadSinePatch();
    ASSERT_NE(instance, nullptr);

    // Note 81 is tuned to 440 Hz, so note 69 sounds an octave lower.
    const auto output = renderBlocks(*instance, blocksFor(0.5, sampleRate()), blockSize, noteOn(69));
    // At 44100 Hz this skips 4410 samples, which leaves 18118 of the 22528 rendered for the
    // loudness and pitch checks.
    const int settled = (int)(0.1 * sampleRate()); // past the attack
    const int measured = output.getNumSamples() - settled;

    EXPECT_GT(output.getRMSLevel(0, settled, measured), 0.01f);
    // Within 1 Hz of 220.
    EXPECT_NEAR(measureFrequency(output.getReadPointer(0, settled), measured, sampleRate()), 220.0, 1.0);
    if (output.getNumChannels() > 1) // no auto-pan in this patch: both channels carry the same signal
    {
        EXPECT_NEAR(measureFrequency(output.getReadPointer(1, settled), measured, sampleRate()), 220.0, 1.0);
    }
}

TEST_P(HostSoundTest, VolumeControllerAtZeroSilencesTheNextBlock)
{
    const auto instance = loadSinePatch();
    ASSERT_NE(instance, nullptr);

    const auto sounding = renderBlocks(*instance, blocksFor(0.2, sampleRate()), blockSize, noteOn(69));
    // The last block before the controller must still sound, so that any silence afterwards is
    // down to the controller.
    ASSERT_GT(peak(sounding, sounding.getNumSamples() - blockSize, blockSize), 0.01f);

    juce::MidiBuffer volumeOff;
    volumeOff.addEvent(juce::MidiMessage::controllerEvent(1, 7, 0), 0);
    // The block that carries the controller is not checked; only the block after it must be
    // silent.
    renderBlocks(*instance, 1, blockSize, volumeOff);

    const auto next = renderBlocks(*instance, 1, blockSize);
    // Exact zero: any tail or ramp left from the earlier volume fails.
    EXPECT_EQ(peak(next, 0, blockSize), 0.0f);
}

TEST_P(HostSoundTest, SavedStateRestoresTheSound)
{
    const auto original = loadSinePatch();
    ASSERT_NE(original, nullptr);
    renderBlocks(*original, 1, blockSize); // the patch reaches the plug-in with the audio, as in a DAW
    juce::MemoryBlock state;
    original->getStateInformation(state);
    // Rendered after the state was taken, so the reference plays the settings that the saved state
    // holds.
    const auto expected = renderBlocks(*original, blocksFor(0.3, sampleRate()), blockSize, noteOn(69));

    const auto restored = PluginHost::get().load(formatName(), sampleRate(), blockSize);
    ASSERT_NE(restored, nullptr);
    restored->setStateInformation(state.getData(), (int)state.getSize());
    // Matches the single block the original played before its state was read, so both instances
    // start the note from the same point.
    renderBlocks(*restored, 1, blockSize);
    const auto actual = renderBlocks(*restored, blocksFor(0.3, sampleRate()), blockSize, noteOn(69));

    ASSERT_EQ(actual.getNumChannels(), expected.getNumChannels());
    // Without sound in the reference, two silent outputs would match and the comparison would
    // prove nothing.
    ASSERT_GT(peak(expected, 0, expected.getNumSamples()), 0.01f);
    // The ASSERT stops at the first sample that differs and reports its channel and index.
    for (int c = 0; c < expected.getNumChannels(); ++c)
        for (int i = 0; i < expected.getNumSamples(); ++i)
            ASSERT_NEAR(actual.getSample(c, i), expected.getSample(c, i), 1.0e-4f)
                << "channel " << c << ", sample " << i;
}

// A damaged automation lane sends NaN: the held note sounds on without a break, at its pitch, before and
// after a proper value returns.
TEST_P(HostSoundTest, ANotANumberFromTheHostLeavesTheSoundWhole)
{
    const auto playThroughNaN = [this](const char* name)
    {
        // Each parameter gets its own fresh instance, so the NaN sent in the first run cannot
        // affect the second.
        const auto instance = loadSinePatch();
        ASSERT_NE(instance, nullptr);
        auto* parameter = findParameter(*instance, name);
        ASSERT_NE(parameter, nullptr);
        // 0.1 s of the note is played first, so the NaN arrives while the note is already
        // sounding.
        renderBlocks(*instance, blocksFor(0.1, sampleRate()), blockSize, noteOn(69));

        parameter->setValueNotifyingHost(std::numeric_limits<float>::quiet_NaN());
        const auto withNaN = renderBlocks(*instance, blocksFor(0.2, sampleRate()), blockSize);
        // A normal normalised value, after which the note must still sound whole.
        parameter->setValueNotifyingHost(0.5f);
        const auto afterwards = renderBlocks(*instance, blocksFor(0.2, sampleRate()), blockSize);

        for (const auto* output : {&withNaN, &afterwards})
        {
            for (int c = 0; c < output->getNumChannels(); ++c)
                for (int i = 0; i < output->getNumSamples(); ++i)
                    ASSERT_TRUE(std::isfinite(output->getSample(c, i)))
                        << "channel " << c << ", sample " << i;
            // Measured from sample 0 of each render, since the note is held all the way through;
            // no settling time is skipped.
            EXPECT_GT(output->getRMSLevel(0, 0, output->getNumSamples()), 0.01f);
            EXPECT_NEAR(measureFrequency(output->getReadPointer(0), output->getNumSamples(), sampleRate()),
                        220.0, 1.0);
        }
    };
    for (const char* name : {"OSC 2 Pitch", "Filter Center Freq"})
    {
        SCOPED_TRACE(name);
        playThroughNaN(name);
    }
}

// Test names join the format and the truncated rate, such as VST3_44100 or LV2_48000.
INSTANTIATE_TEST_SUITE_P(
    Host, HostSoundTest,
    ::testing::Combine(::testing::ValuesIn(PluginHost::formatNames()), ::testing::Values(44100.0, 48000.0)),
    [](const auto& info)
    { return std::get<0>(info.param) + "_" + std::to_string((int)std::get<1>(info.param)); });
} // namespace

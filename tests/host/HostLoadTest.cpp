#include "PluginHost.h"

#include <gtest/gtest.h>

namespace
{
struct ExpectedParameter
{
    const char* name;
    const char* defaultText;
    float defaultValue;
};

// What a host must show, in host order: kept here, apart from the plug-in's own table, so that a
// slip in that table shows up as a difference.
const ExpectedParameter expectedParameters[] = {
    {"Harmonics", "All Harmonics", 17.0f},
    {"OSC 1 Wave", "Sawtooth", 2.0f},
    {"OSC 1 Volume", "50", 50.0f},
    {"OSC 2 Pitch", "1.00", 1.0f},
    {"OSC 2 Wave", "Sawtooth", 2.0f},
    {"OSC 2 Volume", "50", 50.0f},
    {"OSC 3 Pitch", "1.00", 1.0f},
    {"OSC 3 Wave", "Sawtooth", 2.0f},
    {"OSC 3 Volume", "50", 50.0f},
    {"Filter Center Freq", "500.00", 500.0f},
    {"Filter Q (resonance)", "90.00", 90.0f},
    {"Filter Mix", "0", 0.0f},
    {"Delay Feedback", "50", 50.0f},
    {"Delay Length", "500", 500.0f},
    {"Delay Mix", "10", 10.0f},
    {"Reverb Size", "30", 30.0f},
    {"Reverb Type", "JC-Rev", 1.0f},
    {"Reverb Mix", "25", 25.0f},
    {"Tremelo Rate", "8.00", 8.0f},
    {"Tremelo Depth", "75", 75.0f},
    {"Tremelo Mix", "25", 25.0f},
    {"StereoTrem Rate", "3.00", 3.0f},
    {"StereoTrem Depth", "75", 75.0f},
    {"StereoTrem Mix", "0", 0.0f},
    {"Attack", "8.00", 8.0f},
    {"Decay", "200.00", 200.0f},
    {"Sustain", "75", 75.0f},
    {"Release", "8.00", 8.0f},
    {"Master Volume", "75", 75.0f},
    {"Sample Reduce", "0", 0.0f},
};
constexpr int numParameters = (int)std::size(expectedParameters);

// LV2 carries a plug-in's texts only as labels of stepped values, and JUCE describes neither its
// whole-number nor its float parameters as stepped: an LV2 host prints the real value itself.
void expectValueText(const juce::String& formatName, const juce::AudioProcessorParameter& parameter,
                     const juce::String& expected, float realValue)
{
    const auto text = parameter.getCurrentValueAsText();
    if (formatName == "LV2" && !parameter.isDiscrete())
    {
        EXPECT_FLOAT_EQ(text.getFloatValue(), realValue) << parameter.getName(100) << " shows " << text;
    }
    else
    {
        EXPECT_EQ(text, expected) << parameter.getName(100);
    }
}

class HostLoadTest : public ::testing::TestWithParam<std::string>
{
  protected:
    juce::String formatName() const { return GetParam(); }
};

TEST_P(HostLoadTest, IsAStereoInstrumentNamedVessaSynth)
{
    const auto description = PluginHost::get().describe(formatName());
    EXPECT_EQ(description.name, "Vessa Synth");
    EXPECT_TRUE(description.isInstrument);

    const auto instance = PluginHost::get().load(formatName());
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->getName(), "Vessa Synth");
    EXPECT_TRUE(instance->acceptsMidi());
    EXPECT_EQ(instance->getBusCount(true), 0);
    ASSERT_EQ(instance->getBusCount(false), 1);
    EXPECT_EQ(instance->getChannelLayoutOfBus(false, 0), juce::AudioChannelSet::stereo());
}

// A bare address in LV2 data is a path relative to the bundle, which LV2 tools show as a file.
TEST_P(HostLoadTest, GivesTheAuthorsAddressAsMail)
{
    EXPECT_EQ(PluginHost::authorAddress(formatName()), juce::String("mailto:plugins@vessasynth.example"));
}

TEST_P(HostLoadTest, ShowsTheThirtyParametersWithTheirDefaults)
{
    const auto instance = PluginHost::get().load(formatName());
    ASSERT_NE(instance, nullptr);
    const auto& parameters = instance->getParameters();

    // VST3 keeps the plug-in's order; LV2 describes its parameters as an unordered set, which
    // JUCE's LV2 host lists by IRI, so there each one is looked up by name.
    const bool keepsHostOrder = formatName() == "VST3";
    juce::Array<juce::AudioProcessorParameter*> ours;
    for (int i = 0; i < numParameters; ++i)
    {
        SCOPED_TRACE(testing::Message() << "host index " << i << ", " << expectedParameters[i].name);
        auto* parameter =
            keepsHostOrder ? parameters[i] : findParameter(*instance, expectedParameters[i].name);
        ASSERT_NE(parameter, nullptr);
        EXPECT_EQ(parameter->getName(100), juce::String(expectedParameters[i].name));
        EXPECT_TRUE(parameter->isAutomatable());
        expectValueText(formatName(), *parameter, expectedParameters[i].defaultText,
                        expectedParameters[i].defaultValue);
        ours.add(parameter);
    }

    // Whatever a wrapper adds (a bypass switch, VST3's MIDI controller slots) must not pose as one
    // of the synth's automatable parameters.
    for (auto* parameter : parameters)
    {
        if (!ours.contains(parameter))
        {
            EXPECT_TRUE(parameter == instance->getBypassParameter() || !parameter->isAutomatable())
                << formatName() << " shows an extra automatable parameter " << parameter->getName(100);
        }
    }
}

TEST_P(HostLoadTest, SavedStateCarriesParametersToASecondInstance)
{
    const auto first = PluginHost::get().load(formatName());
    ASSERT_NE(first, nullptr);
    for (const auto* name : {"Reverb Type", "Attack"})
        ASSERT_NE(findParameter(*first, name), nullptr) << name;
    findParameter(*first, "Reverb Type")->setValueNotifyingHost(1.0f);
    findParameter(*first, "Attack")->setValueNotifyingHost(0.5f);
    renderBlocks(*first, 1, 512); // the changes reach the plug-in with the audio, as in a DAW

    juce::MemoryBlock state;
    first->getStateInformation(state);
    ASSERT_GT(state.getSize(), 0u);

    const auto second = PluginHost::get().load(formatName());
    ASSERT_NE(second, nullptr);
    second->setStateInformation(state.getData(), (int)state.getSize());
    renderBlocks(*second, 1, 512); // LV2 hands the restored values back to the host as the plug-in runs

    const auto* reverbType = findParameter(*second, "Reverb Type");
    const auto* attack = findParameter(*second, "Attack");
    ASSERT_TRUE(reverbType != nullptr && attack != nullptr);
    EXPECT_FLOAT_EQ(reverbType->getValue(), 1.0f);
    expectValueText(formatName(), *reverbType, "Freeverb", 3.0f);
    EXPECT_NEAR(attack->getValue(), 0.5f, 1.0e-5f);
    expectValueText(formatName(), *attack, "500.50", 500.5f);
}

// Hosts destroy instances on their own thread while the plug-in's message thread may be writing the
// parameters that a controller just changed into the saved state: the two must never overlap.
TEST_P(HostLoadTest, InstancesComeAndGoWhileControllersChangeTheirParameters)
{
    // A second instance stays loaded, as in a session, so that the plug-in's message thread runs throughout.
    const auto resident = PluginHost::get().load(formatName());
    ASSERT_NE(resident, nullptr);
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        auto instance = PluginHost::get().load(formatName());
        ASSERT_NE(instance, nullptr);
        juce::MidiBuffer controllers;
        for (int controller : {1, 2, 5, 7, 12, 14, 15, 19, 73, 91})
            controllers.addEvent(juce::MidiMessage::controllerEvent(1, controller, round * 3 % 128), 0);
        renderBlocks(*instance, 1, 512, controllers);
        // Destroyed at a different point of the message thread's work each round.
        juce::Thread::sleep(round % 25);
        instance.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Host, HostLoadTest, ::testing::ValuesIn(PluginHost::formatNames()),
                         [](const auto& info) { return info.param; });
} // namespace

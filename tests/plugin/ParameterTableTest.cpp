/*
 * Checks the processor's parameters as a host sees them: thirty ranged parameters whose index, ID,
 * version hint, name, integer or float type, range, step, default and default text match a table
 * written out in this test. It also checks the value-to-text functions, how normalised values snap
 * and clamp onto each range, and how typed text is read. Each test builds its own processor
 * without preparing it, so every parameter starts at its default and no test depends on another's
 * changes.
 */
#include "ParameterTable.h"
#include "PluginTestSupport.h"

#include <cmath>

namespace
{
// One row per parameter in host order. minimum, maximum and defaultValue are in the parameter's
// real units, and defaultText is what getCurrentValueAsText gives at that default.
struct ExpectedParameter
{
    const char* id;
    // Compared with getVersionHint, and it does not follow host order: sustain carries 29, while
    // release and volume after it carry 27 and 28.
    int versionHint;
    const char* name;
    bool isInteger;
    float minimum;
    float maximum;
    float defaultValue;
    const char* defaultText;
};

// What hosts must see, in host order; written out here independently of the table the code reads.
// clang-format off
const ExpectedParameter expectedParameters[] = {
    {"nHarmonics",          1, "Harmonics",            true,  1.0f,   17.0f,   17.0f,  "All Harmonics"},
    {"osc1Waveform",        2, "OSC 1 Wave",           true,  0.0f,   3.0f,    2.0f,   "Sawtooth"},
    {"osc1Volume",          3, "OSC 1 Volume",         true,  0.0f,   100.0f,  50.0f,  "50"},
    {"osc2Tuning",          4, "OSC 2 Pitch",          false, 0.5f,   2.0f,    1.0f,   "1.00"},
    {"osc2Waveform",        5, "OSC 2 Wave",           true,  0.0f,   3.0f,    2.0f,   "Sawtooth"},
    {"osc2Volume",          6, "OSC 2 Volume",         true,  0.0f,   100.0f,  50.0f,  "50"},
    {"osc3Tuning",          7, "OSC 3 Pitch",          false, 0.5f,   2.0f,    1.0f,   "1.00"},
    {"osc3Waveform",        8, "OSC 3 Wave",           true,  0.0f,   3.0f,    2.0f,   "Sawtooth"},
    {"osc3Volume",          9, "OSC 3 Volume",         true,  0.0f,   100.0f,  50.0f,  "50"},
    {"filterCutoff",       10, "Filter Center Freq",   false, 100.0f, 3000.0f, 500.0f, "500.00"},
    {"filterResonance",    11, "Filter Q (resonance)", false, 0.0f,   100.0f,  90.0f,  "90.00"},
    {"filterMix",          12, "Filter Mix",           true,  0.0f,   100.0f,  0.0f,   "0"},
    {"delayFeedback",      13, "Delay Feedback",       true,  0.0f,   100.0f,  50.0f,  "50"},
    {"delayTime",          14, "Delay Length",         true,  10.0f,  1000.0f, 500.0f, "500"},
    {"delayMix",           15, "Delay Mix",            true,  0.0f,   100.0f,  10.0f,  "10"},
    {"reverbSize",         16, "Reverb Size",          true,  0.0f,   100.0f,  30.0f,  "30"},
    {"reverbType",         17, "Reverb Type",          true,  0.0f,   3.0f,    1.0f,   "JC-Rev"},
    {"reverbMix",          18, "Reverb Mix",           true,  0.0f,   100.0f,  25.0f,  "25"},
    {"tremeloSpeed",       19, "Tremelo Rate",         false, 0.25f,  13.0f,   8.0f,   "8.00"},
    {"tremeloDepth",       20, "Tremelo Depth",        true,  0.0f,   100.0f,  75.0f,  "75"},
    {"tremeloMix",         21, "Tremelo Mix",          true,  0.0f,   100.0f,  25.0f,  "25"},
    {"stereoTremeloSpeed", 22, "StereoTrem Rate",      false, 0.25f,  13.0f,   3.0f,   "3.00"},
    {"stereoTremeloDepth", 23, "StereoTrem Depth",     true,  0.0f,   100.0f,  75.0f,  "75"},
    {"stereoTremeloMix",   24, "StereoTrem Mix",       true,  0.0f,   100.0f,  0.0f,   "0"},
    {"attack",             25, "Attack",               false, 1.0f,   1000.0f, 8.0f,   "8.00"},
    {"decay",              26, "Decay",                false, 1.0f,   1000.0f, 200.0f, "200.00"},
    {"sustain",            29, "Sustain",              true,  0.0f,   100.0f,  75.0f,  "75"},
    {"release",            27, "Release",              false, 1.0f,   1000.0f, 8.0f,   "8.00"},
    {"volume",             28, "Master Volume",        true,  0.0f,   100.0f,  75.0f,  "75"},
    {"sampleRecuder",      30, "Sample Reduce",        true,  0.0f,   50.0f,   0.0f,   "0"},
};
// clang-format on
} // namespace

TEST(ParameterTable, HostSeesTheThirtyParametersInOrder)
{
    VessaSynthAudioProcessor processor;
    const auto& parameters = processor.getParameters();
    // ASSERT rather than EXPECT, so the loop below never indexes past thirty parameters that are
    // not there.
    ASSERT_EQ(parameters.size(), 30);

    for (int index = 0; index < 30; ++index)
    {
        const auto& expected = expectedParameters[index];
        SCOPED_TRACE(juce::String(index) + " " + expected.id);
        // Every parameter must be ranged; a null here ends this test before the range and value
        // calls would dereference it.
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*>(parameters[index]);
        ASSERT_NE(parameter, nullptr);

        EXPECT_EQ(parameter->getParameterIndex(), index);
        EXPECT_EQ(parameter->getParameterID(), expected.id);
        EXPECT_EQ(parameter->getVersionHint(), expected.versionHint);
        EXPECT_EQ(parameter->getName(1024), expected.name);
        // Exactly one of the two casts must succeed: integer rows are AudioParameterInt, and every
        // other row is AudioParameterFloat.
        EXPECT_EQ(dynamic_cast<juce::AudioParameterInt*>(parameter) != nullptr, expected.isInteger);
        EXPECT_EQ(dynamic_cast<juce::AudioParameterFloat*>(parameter) != nullptr, !expected.isInteger);

        const auto& range = parameter->getNormalisableRange();
        EXPECT_EQ(range.start, expected.minimum);
        EXPECT_EQ(range.end, expected.maximum);
        // Integer parameters step by 1 and float ones by 0.01, which is why float defaults read as
        // text with two decimals, e.g. 1.0 gives "1.00".
        EXPECT_EQ(range.interval, expected.isInteger ? 1.0f : 0.01f);
        EXPECT_EQ(range.skew, 1.0f);
        EXPECT_FALSE(range.symmetricSkew);

        // The default is checked two ways: the normalised default mapped back to real units, and
        // the raw value the processor's state holds.
        EXPECT_EQ(parameter->convertFrom0to1(parameter->getDefaultValue()), expected.defaultValue);
        EXPECT_EQ(live(processor, expected.id), expected.defaultValue);
        // For choice-like parameters the text is a name, e.g. osc1Waveform's default 2 reads
        // "Sawtooth" and nHarmonics' 17 reads "All Harmonics".
        EXPECT_EQ(parameter->getCurrentValueAsText(), expected.defaultText);

        EXPECT_TRUE(parameter->getLabel().isEmpty());
        EXPECT_EQ(parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_TRUE(parameter->isAutomatable());
        EXPECT_FALSE(parameter->isMetaParameter());
        EXPECT_FALSE(parameter->isOrientationInverted());
    }
}

// Each function maps an integer to its display text. The cases pass short maximumLength values
// such as 2 or 3 and still expect the full text. Out-of-range values give "OutOfRange" for
// waveshapes and reverbs, but a plain count for harmonics, even 0 or -3.
TEST(ParameterTable, ValueTextFunctions)
{
    using TextFunction = juce::String (*)(int, int);
    struct Case
    {
        TextFunction function;
        int value;
        int maximumLength;
        const char* text;
    };
    const Case cases[] = {
        {waveshapeIntToString, 0, 100, "Silent"},
        {waveshapeIntToString, 1, 100, "Sine"},
        {waveshapeIntToString, 2, 2, "Sawtooth"},
        {waveshapeIntToString, 3, 2, "Square"},
        {waveshapeIntToString, 4, 100, "OutOfRange"},
        {waveshapeIntToString, -1, 100, "OutOfRange"},
        {reverbIntToString, 0, 100, "PRC-Rev"},
        {reverbIntToString, 1, 3, "JC-Rev"},
        {reverbIntToString, 2, 100, "N-Rev"},
        {reverbIntToString, 3, 100, "Freeverb"},
        {reverbIntToString, -1, 100, "OutOfRange"},
        {reverbIntToString, 4, 100, "OutOfRange"},
        {harmonicsIntToString, 1, 100, "1 Harmonic"},
        {harmonicsIntToString, 17, 3, "All Harmonics"},
        {harmonicsIntToString, 0, 100, "0 Harmonics"},
        {harmonicsIntToString, 2, 100, "2 Harmonics"},
        {harmonicsIntToString, 16, 100, "16 Harmonics"},
        {harmonicsIntToString, 18, 100, "18 Harmonics"},
        {harmonicsIntToString, -3, 100, "-3 Harmonics"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.function(c.value, c.maximumLength), c.text) << c.value;
}

TEST(ParameterTable, NormalisedValuesMapOntoTheRangeAndItsSteps)
{
    VessaSynthAudioProcessor processor;
    struct Case
    {
        const char* id;
        float normalised;
        float real;
        const char* text;
    };
    const Case cases[] = {
        {"attack", 0.5f, 500.5f, "500.50"},
        {"tremeloSpeed", 0.5f, 6.63f, "6.63"},    // 6.625 lies half-way on the grid from 0.25 and goes up
        {"osc1Waveform", 0.5f, 2.0f, "Sawtooth"}, // 1.5 goes to the even neighbour
        {"nHarmonics", 0.5f, 9.0f, "9 Harmonics"},
        {"delayTime", 0.5f, 505.0f, "505"},
        {"filterCutoff", 1.7f, 3000.0f, "3000.00"},
        {"osc2Tuning", -0.2f, 0.5f, "0.50"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        auto* parameter = processor.apvts.getParameter(c.id);
        parameter->setValueNotifyingHost(c.normalised);
        EXPECT_FLOAT_EQ(live(processor, c.id), c.real);
        EXPECT_EQ(parameter->getCurrentValueAsText(), c.text);
        // The stored normalised value is expected to be that of the snapped real value, not the
        // one set: for tremeloSpeed that is (6.63 − 0.25) / 12.75 rather than 0.5.
        EXPECT_FLOAT_EQ(parameter->getValue(), parameter->convertTo0to1(c.real));
    }
}

// Typed text is turned into a normalised value by the parameter and then set. Out-of-range numbers
// clamp, e.g. "5000" for filterCutoff gives 3000 and "-20" for volume gives 0.
TEST(ParameterTable, TypedTextIsReadAsANumberAndLimitedToTheRange)
{
    VessaSynthAudioProcessor processor;
    struct Case
    {
        const char* id;
        const char* typed;
        float real;
    };
    const Case cases[] = {
        {"osc1Waveform", "Square", 0.0f}, // names are not read back: no number, so 0, "Silent"
        {"osc1Waveform", "3", 3.0f},      {"filterCutoff", "5000", 3000.0f},
        {"attack", "12.34", 12.34f},      {"volume", "-20", 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " " + c.typed);
        auto* parameter = processor.apvts.getParameter(c.id);
        parameter->setValueNotifyingHost(parameter->getValueForText(c.typed));
        EXPECT_FLOAT_EQ(live(processor, c.id), c.real);
    }
}

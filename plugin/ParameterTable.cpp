/*
 * Builds the plugin's 30 parameters from one table and names the integer values of the waveshape,
 * reverb-type and harmonics parameters. createParameterLayout walks the table in order, so the
 * layout's order is the table's order. Integer rows become integer parameters, with the row's text
 * function attached when it has one; all other rows become float parameters. Each row carries its
 * own version hint, so hint order and table order can differ: sustain has hint 29 but comes before
 * release, which has hint 27.
 */
#include "ParameterTable.h"

namespace
{
const char* const waveshapeNames[] = {"Silent", "Sine", "Sawtooth", "Square"};
const char* const reverbNames[] = {"PRC-Rev", "JC-Rev", "N-Rev", "Freeverb"};

// Returns the name for values 0 to 3 and "OutOfRange" for anything else, such as -1 or 4, so a
// value outside the range never indexes past the four-entry array.
juce::String nameOrOutOfRange(const char* const (&names)[4], int value)
{
    return value >= 0 && value <= 3 ? juce::String(names[value]) : juce::String("OutOfRange");
}
} // namespace

// The second argument, the longest string the caller wants, is ignored; the whole name is always
// returned.
juce::String waveshapeIntToString(int value, int)
{
    return nameOrOutOfRange(waveshapeNames, value);
}

juce::String reverbIntToString(int value, int)
{
    return nameOrOutOfRange(reverbNames, value);
}

// Uses the singular at 1 and "All Harmonics" at 17, the table's maximum; any other value reads as
// a count, so 5 gives "5 Harmonics".
juce::String harmonicsIntToString(int value, int)
{
    if (value == 1)
        return "1 Harmonic";
    if (value == 17)
        return "All Harmonics";
    return juce::String(value) + " Harmonics";
}

// clang-format off
const std::array<ParameterSpec, 30> parameterTable{{
    // id                    hint  name                    integer  min     max     default  value text
    {"nHarmonics",            1, "Harmonics",             true,    1.0f,  17.0f,    17.0f, harmonicsIntToString},
    {"osc1Waveform",          2, "OSC 1 Wave",            true,    0.0f,   3.0f,     2.0f, waveshapeIntToString},
    {"osc1Volume",            3, "OSC 1 Volume",          true,    0.0f, 100.0f,    50.0f, nullptr},
    {"osc2Tuning",            4, "OSC 2 Pitch",           false,   0.5f,   2.0f,     1.0f, nullptr},
    {"osc2Waveform",          5, "OSC 2 Wave",            true,    0.0f,   3.0f,     2.0f, waveshapeIntToString},
    {"osc2Volume",            6, "OSC 2 Volume",          true,    0.0f, 100.0f,    50.0f, nullptr},
    {"osc3Tuning",            7, "OSC 3 Pitch",           false,   0.5f,   2.0f,     1.0f, nullptr},
    {"osc3Waveform",          8, "OSC 3 Wave",            true,    0.0f,   3.0f,     2.0f, waveshapeIntToString},
    {"osc3Volume",            9, "OSC 3 Volume",          true,    0.0f, 100.0f,    50.0f, nullptr},
    {"filterCutoff",         10, "Filter Center Freq",    false, 100.0f, 3000.0f,  500.0f, nullptr},
    {"filterResonance",      11, "Filter Q (resonance)",  false,   0.0f, 100.0f,    90.0f, nullptr},
    {"filterMix",            12, "Filter Mix",            true,    0.0f, 100.0f,     0.0f, nullptr},
    {"delayFeedback",        13, "Delay Feedback",        true,    0.0f, 100.0f,    50.0f, nullptr},
    {"delayTime",            14, "Delay Length",          true,   10.0f, 1000.0f,  500.0f, nullptr},
    {"delayMix",             15, "Delay Mix",             true,    0.0f, 100.0f,    10.0f, nullptr},
    {"reverbSize",           16, "Reverb Size",           true,    0.0f, 100.0f,    30.0f, nullptr},
    {"reverbType",           17, "Reverb Type",           true,    0.0f,   3.0f,     1.0f, reverbIntToString},
    {"reverbMix",            18, "Reverb Mix",            true,    0.0f, 100.0f,    25.0f, nullptr},
    {"tremeloSpeed",         19, "Tremelo Rate",          false,   0.25f, 13.0f,     8.0f, nullptr},
    {"tremeloDepth",         20, "Tremelo Depth",         true,    0.0f, 100.0f,    75.0f, nullptr},
    {"tremeloMix",           21, "Tremelo Mix",           true,    0.0f, 100.0f,    25.0f, nullptr},
    {"stereoTremeloSpeed",   22, "StereoTrem Rate",       false,   0.25f, 13.0f,     3.0f, nullptr},
    {"stereoTremeloDepth",   23, "StereoTrem Depth",      true,    0.0f, 100.0f,    75.0f, nullptr},
    {"stereoTremeloMix",     24, "StereoTrem Mix",        true,    0.0f, 100.0f,     0.0f, nullptr},
    {"attack",               25, "Attack",                false,   1.0f, 1000.0f,    8.0f, nullptr},
    {"decay",                26, "Decay",                 false,   1.0f, 1000.0f,  200.0f, nullptr},
    {"sustain",              29, "Sustain",               true,    0.0f, 100.0f,    75.0f, nullptr},
    {"release",              27, "Release",               false,   1.0f, 1000.0f,    8.0f, nullptr},
    {"volume",               28, "Master Volume",         true,    0.0f, 100.0f,    75.0f, nullptr},
    {"sampleRecuder",        30, "Sample Reduce",         true,    0.0f,  50.0f,     0.0f, nullptr},
}};
// clang-format on

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& spec : parameterTable)
    {
        // The row's version hint travels with its string ID into the parameter object.
        const juce::ParameterID id{spec.id, spec.versionHint};
        if (spec.isInteger)
        {
            juce::AudioParameterIntAttributes attributes;
            // Rows with a null text function keep the framework's default integer text.
            if (spec.valueText != nullptr)
                attributes = attributes.withStringFromValueFunction(spec.valueText);
            // Minimum, maximum and default are cast to int; every integer row holds whole numbers,
            // so nothing is truncated, e.g. delayTime gives 10, 1000 and 500.
            layout.add(std::make_unique<juce::AudioParameterInt>(id, spec.name, (int)spec.minimum,
                                                                 (int)spec.maximum, (int)spec.defaultValue,
                                                                 attributes));
        }
        else
        {
            // Float rows get a plain linear range from minimum to maximum, with no step or skew
            // set here.
            layout.add(std::make_unique<juce::AudioParameterFloat>(id, spec.name, spec.minimum, spec.maximum,
                                                                   spec.defaultValue));
        }
    }
    // The layout holds the rows in table order, e.g. nHarmonics first and sampleRecuder last.
    return layout;
}

/*
 * Builds the ten built-in presets from two constant tables: the preset names, and, for each of the
 * 30 parameters, its value string in every preset. On its first call, builtInPresets writes one
 * PARAMS document per preset by walking the rows in table order and taking that preset's column.
 * Later calls return the same array. The value strings go into the documents unchanged, so the
 * table text is exactly what the parameter state reads when a preset is loaded.
 */
#include "BuiltInPresets.h"

// Index i here matches column i of every value row and entry i of builtInPresets; reordering one
// without the other pairs names with the wrong values.
const std::array<const char*, numBuiltInPresets> builtInPresetNames{
    "Welcome Home", "Organ",  "Broken",     "Filter Me", "Pluck",
    "Repeater",     "Square", "Squawk Box", "Whale",     "Give me a Sine",
};

// clang-format off
// Values kept as the presets were saved: some carry a 32-bit float's long expansion ("0.9900000095367432"),
// which names the same float as its short form.
const std::array<PresetValueRow, 30> builtInPresetValues{{
    // id                    0 Welcome Home, 1 Organ, 2 Broken, 3 Filter Me, 4 Pluck, 5 Repeater, 6 Square,
    //                       7 Squawk Box, 8 Whale, 9 Give me a Sine
    {"attack",             {"8.0", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0"}},
    {"decay",              {"200.0", "200.0", "200.0", "200.0", "150.9199981689453", "200.0", "200.0", "200.0", "200.0", "200.0"}},
    {"delayFeedback",      {"50.0", "50.0", "50.0", "50.0", "50.0", "100.0", "100.0", "50.0", "50.0", "0.0"}},
    {"delayMix",           {"10.0", "10.0", "0.0", "0.0", "0.0", "100.0", "20.0", "0.0", "10.0", "0.0"}},
    {"delayTime",          {"500.0", "500.0", "500.0", "500.0", "500.0", "333.0", "300.0", "500.0", "500.0", "10.0"}},
    {"filterCutoff",       {"500.0", "500.0", "500.0", "420.0", "500.0", "500.0", "500.0", "500.0", "100.0", "100.0"}},
    {"filterMix",          {"0.0", "0.0", "0.0", "100.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}},
    {"filterResonance",    {"90.0", "90.0", "90.0", "100.0", "90.0", "90.0", "90.0", "90.0", "0.0", "0.0"}},
    {"nHarmonics",         {"17.0", "4.0", "17.0", "17.0", "17.0", "17.0", "17.0", "17.0", "17.0", "17.0"}},
    {"osc1Volume",         {"50.0", "75.0", "50.0", "80.0", "50.0", "50.0", "50.0", "50.0", "50.0", "85.0"}},
    {"osc1Waveform",       {"2.0", "2.0", "1.0", "2.0", "2.0", "2.0", "3.0", "2.0", "1.0", "1.0"}},
    {"osc2Tuning",         {"0.99", "0.5", "0.9900000095367432", "0.5", "0.9900000095367432", "2.0", "0.9900000095367432", "1.990000009536743", "0.5", "0.5"}},
    {"osc2Volume",         {"50.0", "70.0", "50.0", "80.0", "50.0", "50.0", "50.0", "50.0", "50.0", "0.0"}},
    {"osc2Waveform",       {"2.0", "2.0", "1.0", "2.0", "2.0", "2.0", "3.0", "2.0", "1.0", "0.0"}},
    {"osc3Tuning",         {"1.01", "1.5", "1.5", "2.0", "2.0", "2.0", "1.009999990463257", "2.0", "2.0", "0.5"}},
    {"osc3Volume",         {"50.0", "50.0", "50.0", "80.0", "50.0", "30.0", "50.0", "50.0", "50.0", "0.0"}},
    {"osc3Waveform",       {"2.0", "3.0", "1.0", "2.0", "2.0", "3.0", "3.0", "2.0", "1.0", "0.0"}},
    {"release",            {"8.0", "8.0", "8.0", "8.0", "8.100000381469727", "8.0", "8.0", "8.0", "8.0", "8.0"}},
    {"reverbMix",          {"25.0", "20.0", "0.0", "0.0", "0.0", "25.0", "25.0", "70.0", "20.0", "0.0"}},
    {"reverbSize",         {"30.0", "54.0", "30.0", "30.0", "30.0", "100.0", "80.0", "100.0", "35.0", "0.0"}},
    {"reverbType",         {"1.0", "2.0", "1.0", "1.0", "2.0", "3.0", "3.0", "0.0", "2.0", "0.0"}},
    {"sampleRecuder",      {"0.0", "0.0", "25.0", "0.0", "0.0", "0.0", "0.0", "5.0", "0.0", "0.0"}},
    {"stereoTremeloDepth", {"75.0", "75.0", "100.0", "75.0", "75.0", "75.0", "75.0", "75.0", "0.0", "0.0"}},
    {"stereoTremeloMix",   {"0.0", "0.0", "49.0", "0.0", "0.0", "0.0", "25.0", "0.0", "0.0", "0.0"}},
    {"stereoTremeloSpeed", {"3.0", "3.0", "3.0", "3.0", "3.0", "3.0", "3.0", "3.0", "0.25", "0.25"}},
    {"sustain",            {"75.0", "75.0", "75.0", "75.0", "0.0", "0.0", "75.0", "75.0", "75.0", "75.0"}},
    {"tremeloDepth",       {"75.0", "75.0", "100.0", "75.0", "75.0", "75.0", "75.0", "75.0", "0.0", "0.0"}},
    {"tremeloMix",         {"25.0", "13.0", "57.0", "0.0", "0.0", "25.0", "25.0", "20.0", "0.0", "0.0"}},
    {"tremeloSpeed",       {"8.0", "3.0", "13.0", "8.0", "8.0", "8.0", "4.5", "2.5", "0.25", "0.25"}},
    {"volume",             {"75.0", "75.0", "75.0", "80.0", "75.0", "75.0", "75.0", "75.0", "75.0", "75.0"}},
}};
// clang-format on

namespace
{
// The caller must keep presetIndex in 0..9, because the values array is indexed without a check.
// The ids and values are written as they stand, so they must contain no quote or angle bracket.
juce::String documentFor(int presetIndex)
{
    juce::String text("<PARAMS>");
    // Rows are written in table order, which is ascending ID byte order; for preset 1 the first
    // element reads <PARAM id="attack" value="8.0"/>.
    for (const auto& row : builtInPresetValues)
        text << "<PARAM id=\"" << row.parameterId << "\" value=\"" << row.values[(size_t)presetIndex]
             << "\"/>";
    return text + "</PARAMS>";
}
} // namespace

// The documents are built in a function-local static, which C++ initialises only once even when
// several threads call at the same time; every later call returns that same array.
const std::array<BuiltInPreset, numBuiltInPresets>& builtInPresets()
{
    static const auto presets = []
    {
        std::array<BuiltInPreset, numBuiltInPresets> built;
        // Entry i pairs name i with the document built from column i.
        for (int i = 0; i < numBuiltInPresets; ++i)
            built[(size_t)i] = {builtInPresetNames[(size_t)i], documentFor(i)};
        return built;
    }();
    return presets;
}

#pragma once

#include <array>
#include <juce_core/juce_core.h>

/** The ten built-in presets. Each is a complete PARAMS document, the same form as the saved state,
    so loading one replaces the whole parameter state at once. */
struct BuiltInPreset
{
    juce::String name;
    juce::String document; // one line: <PARAMS><PARAM id=".." value=".."/>...</PARAMS>
};

constexpr int numBuiltInPresets = 10;

/** One parameter's value in every preset, as the documents write it (real, not normalised, values). */
struct PresetValueRow
{
    const char* parameterId;
    std::array<const char*, numBuiltInPresets> values; // by preset index
};

extern const std::array<const char*, numBuiltInPresets> builtInPresetNames;
/** All 30 parameters, in ascending byte order of the ID: the order of the documents. */
extern const std::array<PresetValueRow, 30> builtInPresetValues;

/** The ten presets with their documents, built once from the two tables above. */
const std::array<BuiltInPreset, numBuiltInPresets>& builtInPresets();

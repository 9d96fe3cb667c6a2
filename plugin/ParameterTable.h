#pragma once

#include <array>
#include <juce_audio_processors/juce_audio_processors.h>

/** The 30 parameters in host order: the one table that the processor, the controller map, the editor
    and the tests read. */
struct ParameterSpec
{
    const char* id;
    int versionHint;
    const char* name;
    bool isInteger;
    float minimum;
    float maximum;
    float defaultValue;
    juce::String (*valueText)(int value, int maximumStringLength); // null: the framework's own text
};

extern const std::array<ParameterSpec, 30> parameterTable;

juce::String waveshapeIntToString(int value, int maximumStringLength);
juce::String reverbIntToString(int value, int maximumStringLength);
juce::String harmonicsIntToString(int value, int maximumStringLength);

/** The 30 parameter objects, in table order. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

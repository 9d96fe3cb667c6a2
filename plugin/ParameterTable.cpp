#include "ParameterTable.h"

const std::array<ParameterSpec, 30> parameterTable{};
juce::String waveshapeIntToString(int, int) { return {}; }
juce::String reverbIntToString(int, int) { return {}; }
juce::String harmonicsIntToString(int, int) { return {}; }
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout() { return {}; }

#include "ParameterApplication.h"

void ParameterApplication::applyAll(juce::AudioProcessorValueTreeState&, VeSynth&) {}
void ParameterApplication::applyChanges(VeSynth&) {}
void ParameterApplication::reapplyRateDependent(VeSynth&) {}
void ParameterApplication::ensureEchoCapacity(VeSynth&, double) {}

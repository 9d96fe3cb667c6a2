#include "MidiInput.h"

MidiInput::MidiInput(juce::AudioProcessorValueTreeState& state) : apvts(state) {}
void MidiInput::prepare(int) {}
void MidiInput::walk(const juce::MidiBuffer&, VeSynth&) {}
void MidiInput::defer(const juce::MidiBuffer&) {}

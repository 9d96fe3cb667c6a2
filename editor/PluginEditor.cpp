#include "PluginEditor.h"

VessaSynthAudioProcessorEditor::VessaSynthAudioProcessorEditor(VessaSynthAudioProcessor& p)
    : juce::AudioProcessorEditor(p)
{
    setSize(1100, 475);
}
VessaSynthAudioProcessorEditor::~VessaSynthAudioProcessorEditor() = default;
void VessaSynthAudioProcessorEditor::paint(juce::Graphics& g) { g.fillAll(juce::Colours::black); }

#pragma once

#include "PluginProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

class VessaSynthAudioProcessorEditor final : public juce::AudioProcessorEditor
{
public:
    explicit VessaSynthAudioProcessorEditor(VessaSynthAudioProcessor& p);
    ~VessaSynthAudioProcessorEditor() override;
    void paint(juce::Graphics& g) override;
};

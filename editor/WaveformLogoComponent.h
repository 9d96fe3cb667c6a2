#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

/** The last output block stroked as one line on a logarithmic amplitude scale, in the gap between the
    two words of the name; black (invisible on the editor) when the level falls below 0.002. */
class WaveformLogoComponent final : public juce::Component
{
public:
    WaveformLogoComponent();
    ~WaveformLogoComponent() override = default;

    void paint(juce::Graphics& g) override;

    /** Stores the level and a copy of the block, recentres the component in its parent, and repaints. */
    void setLevelAndBlock(float newLevel, const juce::AudioBuffer<float>& newBlock);
    /** Centres the component horizontally at the top of its parent and draws at width x height. */
    void placeAtTop(int width, int height);

private:
    float logoWidth = 300.0f;
    float logoHeight = 50.0f;
    float level = 0.0f;
    juce::AudioBuffer<float> block;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WaveformLogoComponent)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The display name VESSA SYNTH stroked in capitals. Every point of the letters and the component's own
    position tremble at random in proportion to the output level; in silence the letters lie on their grid. */
class VessaSynthInteractiveLogoComponent final : public juce::Component
{
public:
    /** random: the source of every jitter draw; the message thread's system generator by default. */
    explicit VessaSynthInteractiveLogoComponent(juce::Random& random = juce::Random::getSystemRandom());
    ~VessaSynthInteractiveLogoComponent() override = default;

    void paint(juce::Graphics& g) override;

    /** Stores the level, shakes the component along the diagonal when it has a parent, and repaints. */
    void setLevel(float newLevel);
    /** Centres the component horizontally at the top of its parent and draws at width x height. */
    void placeAtTop(int width, int height);

private:
    /** The level as the jitter uses it: 0 when it is not finite or too large for the integer jitter. */
    float jitterLevel() const;
    float jittered(float base, float jitter);
    juce::Point<float> gridPoint(float column, float row, float jitter);

    float logoWidth = 300.0f;
    float logoHeight = 50.0f;
    float level = 0.0f;
    float jitterScale = 69.0f;
    juce::Random& random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VessaSynthInteractiveLogoComponent)
};

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A small box labelled "Drag Me!" that the mouse drags within its parent, never past its edges. */
class BallGeneratorComponent final : public juce::Component
{
public:
    BallGeneratorComponent() = default;
    ~BallGeneratorComponent() override = default;

    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::ComponentBoundsConstrainer constrainer;
    juce::ComponentDragger dragger;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BallGeneratorComponent)
};

/*
 * Lets the mouse drag a bordered "Drag Me!" box around its parent: mouseDown records the grab
 * point in the dragger, mouseDrag moves the box through the constrainer, and resized sets that
 * constrainer to the box's full size, which keeps the box wholly on screen.
 */
#include "BallGeneratorComponent.h"

void BallGeneratorComponent::mouseDown(const juce::MouseEvent& event)
{
    dragger.startDraggingComponent(this, event);
}

void BallGeneratorComponent::mouseDrag(const juce::MouseEvent& event)
{
    dragger.dragComponent(this, event, &constrainer);
}

void BallGeneratorComponent::paint(juce::Graphics& g)
{
    // Inset by 2 so the 2-pixel outline, drawn centred on the rectangle's edge, stays inside the
    // component.
    const auto area = getLocalBounds().reduced(2);
    g.setColour(juce::Colours::orange);
    g.drawRoundedRectangle(area.toFloat(), 10.0f, 2.0f);
    g.setColour(findColour(juce::TextButton::textColourOffId));
    g.drawFittedText("Drag Me!", area, juce::Justification::centred, 1);
}

void BallGeneratorComponent::resized()
{
    // The whole box stays inside the parent while it is dragged.
    constrainer.setMinimumOnscreenAmounts(getHeight(), getWidth(), getHeight(), getWidth());
}

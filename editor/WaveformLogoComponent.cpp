/*
 * Strokes the stored block's channel sum as one path on a logarithmic scale, across the gap
 * between the name's words. setLevelAndBlock keeps the level and block that paint reads, and
 * placeAtTop sets the size from which paint derives its grid units.
 */
#include "WaveformLogoComponent.h"

#include <cmath>

WaveformLogoComponent::WaveformLogoComponent()
{
    setSize((int)logoWidth, (int)logoHeight);
    block.clear();
}

void WaveformLogoComponent::setLevelAndBlock(float newLevel, const juce::AudioBuffer<float>& newBlock)
{
    level = newLevel;
    block = newBlock;
    if (auto* parent = getParentComponent())
        setCentrePosition(parent->getWidth() / 2, (int)(logoHeight * 0.5f));
    repaint();
}

void WaveformLogoComponent::placeAtTop(int width, int height)
{
    jassert(getParentComponent() != nullptr);
    setBounds((int)((float)(getParentWidth() - width) * 0.5f), 0, width, height);
    logoWidth = (float)width;
    logoHeight = (float)height;
}

void WaveformLogoComponent::paint(juce::Graphics& g)
{
    const float u = logoWidth / 30.0f;
    const float v = logoHeight / 2.5f;
    const float centreY = v + v / 6.0f;

    // Between the words: columns 11.25 to 18 of the name's grid, a sample of 0 on the centre line.
    juce::Path path;
    path.startNewSubPath(u * 11.25f + u * 0.5f, centreY);
    float k = 11.25f;
    const int numSamples = block.getNumSamples();
    if (numSamples > 0)
    {
        // The samples share 6.75 columns: with 512 samples each advances about 0.013 of a column,
        // so the line ends at column 18.
        const float step = 6.75f / (float)numSamples;
        for (int i = 0; i < numSamples; ++i)
        {
            float sum = 0.0f;
            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                sum += block.getSample(channel, i);
            // log10(9|s| + 1) sends 0 to 0 and 1 to 1 and compresses between: a sum of 0.1 plots
            // at about 0.28.
            const auto magnitude = (float)std::log10(std::abs((double)sum) * 9.0 + 1.0);
            const float amplitude = sum > 0.0f ? magnitude : -magnitude;
            path.lineTo(u * k + u * 0.5f, v * (amplitude + 1.0f) + v / 6.0f);
            k += step;
        }
    }
    // With no samples k stays 11.25, so the path ends where it began.
    path.lineTo(u * k + u * 0.5f, centreY);

    g.setColour(level < 0.002f ? juce::Colours::black : findColour(juce::TextButton::textColourOffId));
    g.strokePath(path, juce::PathStrokeType(1.0f));
}

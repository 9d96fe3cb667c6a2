#include "OutputStages.h"

float OutputStages::render(VeSynth&, juce::AudioBuffer<float>&, double, int, double, const std::atomic<int>&)
{
    return 0.0f;
}

/*
 * Renders a block one sample at a time. The engine's sample is scaled by the master volume,
 * optionally held across several samples, panned by the second LFO and written according to the
 * channel mode, while the squares of the volume-scaled signal are summed for the RMS. Mode 0
 * writes left and right, 1 copies left to every channel, 2 puts left on channel 0 only, and 3
 * silences channel 0 and puts right elsewhere.
 */
#include "OutputStages.h"

#include <cmath>

float OutputStages::render(VeSynth& synth, juce::AudioBuffer<float>& buffer, double volumeFloat,
                           int sampleRecuder, double stereoPan, const std::atomic<int>& channelMode)
{
    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();
    float* const* channels = buffer.getArrayOfWritePointers();
    VeOsc& autoPan = *synth.lfos.at(1);
    const double p = stereoPan;

    // Hold runs and the level start afresh with every block.
    int holdCounter = 0;
    float held = 0.0f;
    float sumOfSquares = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float s = synth.tick();
        const double t = autoPan.tick();

        const float out = static_cast<float>(static_cast<double>(s) * volumeFloat);

        float x = out;
        if (sampleRecuder != 0)
        {
            x = holdCounter == 0 ? out : held;
            held = x;
            // With sampleRecuder 2 the counter runs 0, 1, 2, so each new value is taken once and
            // then held for the next two samples.
            holdCounter = (holdCounter + 1) % (sampleRecuder + 1);
        }

        // With t at 1, g is 1, so left gets all of x and right gets (1 - p) times x; p sets how
        // much of the pan applies against the plain signal.
        const float g = static_cast<float>(0.5 * t + 0.5);
        const float left =
            static_cast<float>(p * static_cast<double>(x * g) + (1.0 - p) * static_cast<double>(x));
        const float right = static_cast<float>(p * ((1.0 - static_cast<double>(g)) * static_cast<double>(x)) +
                                               (1.0 - p) * static_cast<double>(x));

        // The editor may switch the mode at any sample; an unknown mode writes nothing.
        const int mode = channelMode.load(std::memory_order_relaxed);
        if (mode >= 0 && mode <= 3 && numChannels > 0)
        {
            const float first = mode == 3 ? 0.0f : left;
            const float rest = mode == 1 ? left : (mode == 2 ? 0.0f : right);
            channels[0][i] = first;
            for (int c = 1; c < numChannels; ++c)
                channels[c][i] = rest;
        }

        // Summed from out, before the reducer and pan, so the level ignores both.
        sumOfSquares = static_cast<float>(static_cast<double>(sumOfSquares) +
                                          static_cast<double>(out) * static_cast<double>(out));
    }

    if (numSamples == 0)
        return 0.0f;
    return std::sqrt(sumOfSquares / static_cast<float>(numSamples));
}

#pragma once

#include "PluginProcessor.h"
#include "VeRateGuard.h"

#include <gtest/gtest.h>

/** Sets a parameter to a real value the way hosts and knobs do: through its normalised value. */
inline void setReal(VessaSynthAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.apvts.getParameter(id);
    ASSERT_NE(parameter, nullptr) << id;
    parameter->setValueNotifyingHost(parameter->convertTo0to1(value));
}

inline float live(VessaSynthAudioProcessor& processor, const char* id)
{
    return processor.apvts.getRawParameterValue(id)->load();
}

/** Renders one block of silence in (no MIDI) on a stereo buffer. */
inline void renderBlock(VessaSynthAudioProcessor& processor, int numSamples = 64)
{
    juce::AudioBuffer<float> buffer(2, numSamples);
    juce::MidiBuffer midi;
    processor.processBlock(buffer, midi);
}

/** True when two STK objects (or anything ticked through the given functions) give bit-identical output for
    the same input: a way to compare settings that STK keeps to itself. */
template <typename TickA, typename TickB> bool sameOutput(TickA&& a, TickB&& b, int numSamples = 4000)
{
    for (int i = 0; i < numSamples; ++i)
    {
        // An impulse, then a fixed pseudo-random signal.
        const double input = i == 0 ? 1.0 : ((i * 7919) % 2003) / 2003.0 - 0.5;
        if (a(input) != b(input))
            return false;
    }
    return true;
}

#pragma once

#include "VeSynth.h"

#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>

/** The per-sample render of a block and its output stages: engine tick, auto-pan LFO tick, master
    volume, sample reducer, auto-pan and the channel mode. */
class OutputStages final
{
public:
    /** Fills the (cleared) buffer and returns the RMS level of the mono signal after the master
        volume (0 for an empty block). */
    float render(VeSynth& synth, juce::AudioBuffer<float>& buffer, double volumeFloat, int sampleRecuder,
                 double stereoPan, const std::atomic<int>& channelMode);
};

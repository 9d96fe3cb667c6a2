#pragma once

#include "VeSynth.h"

#include <array>
#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>

/** Carries the parameters' live values into the engine and the output-stage settings: all of them once
    at construction, then only those that changed, once per block. Holds the values last applied. */
class ParameterApplication final
{
public:
    /** Looks up the 30 live values once and applies every one unconditionally. */
    void applyAll(juce::AudioProcessorValueTreeState& apvts, VeSynth& synth);
    /** Applies each live value that differs from the one last applied, in table order. Audio thread. */
    void applyChanges(VeSynth& synth);
    /** STK's rate changed since these settings were made: sets again everything computed from the rate
        (filter, reverb decays, echo taps, oscillator and LFO frequencies). Audio thread; no allocation. */
    void reapplyRateDependent(VeSynth& synth);
    /** Grows the echo units so that four taps of the longest delay fit at this rate. Never on the audio
        thread, nor while this engine renders; other engines render on meanwhile. */
    void ensureEchoCapacity(VeSynth& synth, double sampleRate);

    /** The delay of one echo tap, in samples, for a delay length in milliseconds at the given rate. */
    static unsigned long delaySamples(int milliseconds, double sampleRate);
    /** What stk::Echo keeps to itself: its current delay and the longest delay it accepts. */
    static unsigned long echoDelay(const stk::Echo& echo);
    static unsigned long echoMaximumDelay(const stk::Echo& echo);

    std::array<std::atomic<float>*, 30> parameterValues{};

    int g_nHarmonics = 0, g_osc1Waveform = 0, g_osc1Volume = 0, g_osc2Waveform = 0, g_osc2Volume = 0,
        g_osc3Waveform = 0, g_osc3Volume = 0, g_filterMix = 0, g_delayFeedback = 0, g_delayTime = 0,
        g_delayMix = 0, g_reverbSize = 0, g_reverbType = 0, g_reverbMix = 0, g_tremeloDepth = 0,
        g_tremeloMix = 0, g_stereoTremeloDepth = 0, g_stereoTremeloMix = 0, g_sustain = 0, g_volume = 0,
        g_sampleRecuder = 0;
    float g_osc2Tuning = 0, g_osc3Tuning = 0, g_filterCutoff = 0, g_filterResonance = 0, g_tremeloSpeed = 0,
          g_stereoTremeloSpeed = 0, g_attack = 0, g_decay = 0, g_release = 0;
    double f_A = 0, f_D = 0, f_S = 0, f_R = 0;
    double g_volumeFloat = 0.0;
    double g_stereoPan = 0.0;

private:
    enum class Pass
    {
        constructor,
        block
    };

    /** Records the live value of one row as its last-applied value; false when it equals the old one or
        is not a number. */
    bool record(std::size_t row);
    void applyRow(std::size_t row, VeSynth& synth, Pass pass);

    void setFilter(VeSynth& synth) const;
    void setEchoTaps(VeSynth& synth) const;
    void setEnvelopes(VeSynth& synth) const;
    static void setWaveform(VeSynth& synth, int oscillator, int waveform);
    static void setVolume(VeSynth& synth, int oscillator, double volume);
};

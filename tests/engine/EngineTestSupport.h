#pragma once

#include "VeRateGuard.h"
#include "VeSynth.h"

#include <cstddef>
#include <stk/Stk.h>
#include <string>
#include <vector>

/** Puts STK back at 44100 samples per second when a test that changed the rate ends, however it ends. */
struct RestoreSampleRate
{
    ~RestoreSampleRate() { VeRateGuard::setSampleRate(44100.0); }
};

/** Makes an oscillator output `value` at every tick: its sine stands still at the peak of its table,
    and volume scales it. */
inline void holdConstant(VeOsc& osc, double value)
{
    osc.waveform = 1;
    osc.volume = value;
    osc.sine.reset();
    osc.sine.setFrequency(0.0);
    osc.sine.addPhase(0.25);
}

/** Every stage's mix at 0: the render returns the voice sum. */
inline void dryMixes(VeSynth& synth)
{
    synth.filterMix = 0.0;
    synth.delayMix = 0.0;
    synth.reverbMix = 0.0;
    synth.tremeloMix = 0.0;
}

/** Makes a voice contribute `value` x its gain at every sample: oscillator 0 held constant, the other
    two silent, the envelope held at 1.0. Returns oscillator 0 so that a test can change its volume. */
inline VeOsc& constantVoice(VeSynth& synth, int voiceIndex, double value, int velocity)
{
    VeVoice& voice = *synth.voices.at(static_cast<std::size_t>(voiceIndex));
    VeOsc& osc = *voice.oscillators.at(0);
    holdConstant(osc, value);
    voice.oscillators.at(1)->waveform = 0;
    voice.oscillators.at(2)->waveform = 0;
    voice.envelope.setValue(1.0);
    voice.velocity = velocity;
    return osc;
}

/** Feeds every reverb, not only the selected one, for longer than its longest delay line (N-Rev's, about
    4130 samples at 44100), so that each line holds sound. */
inline void fillReverbs(VeSynth& synth)
{
    for (int n = 0; n < 5000; ++n)
    {
        synth.prcRev.tick(0.5);
        synth.jcRev.tick(0.5);
        synth.nRev.tick(0.5);
        synth.freeVerb.tick(0.5, 0.0);
    }
}

/** The reverbs that, fed nothing, still give out anything but exact zeros within a span longer than their
    longest line; empty when all four are silent. */
inline std::string reverbsStillSounding(VeSynth& synth)
{
    bool prc = false, jc = false, n = false, free = false;
    for (int i = 0; i < 5000; ++i)
    {
        prc = synth.prcRev.tick(0.0) != 0.0 || prc;
        jc = synth.jcRev.tick(0.0) != 0.0 || jc;
        n = synth.nRev.tick(0.0) != 0.0 || n;
        free = synth.freeVerb.tick(0.0, 0.0) != 0.0 || free;
    }
    return std::string(prc ? " prcRev" : "") + (jc ? " jcRev" : "") + (n ? " nRev" : "") + (free ? " freeVerb" : "");
}

inline std::vector<float> render(VeSynth& synth, int samples)
{
    std::vector<float> out(static_cast<std::size_t>(samples));
    for (float& sample : out)
        sample = synth.tick();
    return out;
}

/** Upward zero crossings of the oscillator's sine over one second: its frequency to within 1 Hz. */
inline int sineCrossingsPerSecond(VeOsc& osc)
{
    osc.waveform = 1;
    osc.volume = 1.0;
    int crossings = 0;
    double previous = osc.tick();
    for (int n = 1; n < static_cast<int>(stk::Stk::sampleRate()); ++n)
    {
        const double current = osc.tick();
        if (previous < 0.0 && current >= 0.0)
            ++crossings;
        previous = current;
    }
    return crossings;
}

#pragma once

#include "VeOsc.h"
#include "VeVoice.h"

#include <mutex>
#include <stk/BiQuad.h>
#include <stk/Echo.h>
#include <stk/FreeVerb.h>
#include <stk/JCRev.h>
#include <stk/NRev.h>
#include <stk/PRCRev.h>
#include <vector>

/** The synth engine: 8 voices, two low-frequency oscillators (0 tremolo, 1 auto-pan), a resonance
    filter, a four-unit echo network and four reverbs of which one is heard. Fields are public: the
    processor writes mixes, depths, waveforms, envelopes and echo delays directly. Not thread-safe:
    one thread at a time. */
class VeSynth
{
private:
    // Declared first so that it is taken before any STK object registers for rate alerts and
    // released only after the last one has unregistered.
    std::unique_lock<std::mutex> structureLock;

public:
    VeSynth();
    virtual ~VeSynth();

    VeSynth(const VeSynth&) = delete;
    VeSynth& operator=(const VeSynth&) = delete;

    /** Starts the note on the next free voice, round-robin from currentVoice; drops it when none is free. */
    void noteOn(int note, int velocity);
    /** Releases every voice playing the note. */
    void noteOff(int note);
    /** Releases every voice and clears the four reverbs. */
    void allNotesOff();

    /** 0 PRC-Rev, 1 JC-Rev, 2 N-Rev, 3 Freeverb; any other value renders through JC-Rev. Clears all four. */
    void setReverbType(int type);
    /** Decay in seconds for the three Schroeder reverbs; room size for Freeverb. */
    void setReverbSize(double size);
    void setOscTuning(int oscillator, double ratio);
    void setLFOFrequency(int lfo, double hz);
    /** 0 asks for every harmonic below Nyquist. */
    void setNHarmonics(int n);

    /** One mono sample through voices, filter, echo network, reverb and tremolo. Defined below, inline:
        it runs once per output sample. */
    float tick();

    int nVoices;
    int nLFOs;
    std::vector<VeVoice*> voices;
    std::vector<VeOsc*> lfos;
    int currentVoice;
    stk::BiQuad filter;
    double filterMix;
    double reverbMix;
    stk::PRCRev prcRev;
    stk::NRev nRev;
    stk::JCRev jcRev;
    stk::FreeVerb freeVerb;
    int reverbType;
    stk::Echo echoes[4];
    double delayMix;
    double delayFeedback;
    double tremeloMix = 0.0; // the owner sets it before the first render
};

inline float VeSynth::tick()
{
    double sum = 0.0;
    // Bounds tests hoisted out of the loops: once the last index is valid, every smaller one is.
    if (nVoices > 0)
        voices.at(static_cast<std::size_t>(nVoices - 1));
    for (int i = 0; i < nVoices; ++i)
    {
        VeVoice& voice = *voices[static_cast<std::size_t>(i)];
        if (voice.nOscillators > 0)
            voice.oscillators.at(static_cast<std::size_t>(voice.nOscillators - 1));
        double o = 0.0;
        VeOsc* const* osc = voice.oscillators.data();
        if (voice.nOscillators == 3)
        {
            // Straight-line code for the fixed shape keeps the render within 5% of bare STK
            // (bench/engine); same sums in the same order as the loop.
            o = o + osc[0]->tick();
            o = o + osc[1]->tick();
            o = o + osc[2]->tick();
        }
        else
        {
            for (int j = 0; j < voice.nOscillators; ++j)
                o = o + osc[j]->tick();
        }
        const double e = voice.envelope.tick();
        const double g = static_cast<float>(voice.velocity + 10) / 137.0f;
        sum = sum + (o * g) * e;
    }

    const double f = filter.tick(sum);
    const double y = filterMix * f + (1 - filterMix) * sum;

    const double fb = delayFeedback;
    const double e0 = echoes[0].tick(y);
    const double e1 = echoes[1].tick(y);
    const double a = e0 + fb * e1;
    const double e2 = echoes[2].tick(a); // fed the partial sum, not y
    const double e3 = echoes[3].tick(y);
    const double echo = a + (fb * fb) * e2 + (fb * fb) * e3; // units 2 and 3 both weighted fb squared
    const double z = delayMix * echo + (1 - delayMix) * y;

    double rev;
    switch (reverbType)
    {
    case 0: rev = prcRev.tick(z); break;
    case 2: rev = nRev.tick(z); break;
    case 3: rev = freeVerb.tick(z, 0.0); break;
    default: rev = jcRev.tick(z); break;
    }
    const double r = reverbMix * rev + (1 - reverbMix) * z;

    const double t0 = lfos.at(0)->tick();
    const double trem = 0.5 * t0 + 0.5;
    const double s = tremeloMix * (trem * r) + (1 - tremeloMix) * r;
    return static_cast<float>(s);
}

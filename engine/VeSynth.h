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

    /** One mono sample through voices, filter, echo network, reverb and tremolo. */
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

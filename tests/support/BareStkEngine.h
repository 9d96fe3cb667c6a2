#pragma once

#include "VeSynth.h"

#include <stk/ADSR.h>
#include <stk/BiQuad.h>
#include <stk/BlitSaw.h>
#include <stk/Echo.h>
#include <stk/JCRev.h>
#include <stk/SineWave.h>

#include <cmath>

/** Settings of a playing engine with sawtooth oscillators and JC-Rev, as the processor applies them
    at construction. The defaults are the processor's parameter defaults with eight notes held. */
struct BareStkSettings
{
    unsigned int nHarmonics = 0;
    double oscVolume = 0.5;
    double filterFrequency = 500.0;
    double filterRadius = 90.0f / 101.0f;
    double filterMix = 0.0;
    unsigned long delayBase = 22050;
    double delayFeedback = 0.5;
    double delayMix = 0.1;
    double reverbSize = 3.1f;
    double reverbMix = 0.25;
    double tremoloRate = 8.0;
    double tremoloDepth = 0.75;
    double tremeloMix = 0.25;
    double panRate = 3.0;
    double panDepth = 0.75;
    double attack = 0.008, decay = 0.2, sustain = 0.75, release = 0.008;
    // Played in this order on a fresh engine, so note k lands on voice (k + 1) % 8.
    int notes[8] = {48, 55, 60, 64, 67, 71, 74, 79};
    int velocities[8] = {100, 90, 127, 64, 110, 80, 1, 120};
};

/** Applies the settings to an engine the way the processor's parameter application does, then starts
    the notes. */
inline void applyBareStkSettings(VeSynth& synth, const BareStkSettings& s)
{
    synth.setNHarmonics(static_cast<int>(s.nHarmonics));
    for (int i = 0; i < synth.nVoices; ++i)
        for (VeOsc* osc : synth.voices.at(static_cast<std::size_t>(i))->oscillators)
        {
            osc->waveform = 2;
            osc->volume = s.oscVolume;
        }
    synth.setOscTuning(1, 1.0);
    synth.setOscTuning(2, 1.0);
    synth.filter.setResonance(s.filterFrequency, s.filterRadius, true);
    synth.filterMix = s.filterMix;
    synth.delayFeedback = s.delayFeedback;
    for (unsigned long k = 0; k < 4; ++k)
        synth.echoes[k].setDelay(s.delayBase * (k + 1));
    synth.delayMix = s.delayMix;
    synth.setReverbSize(s.reverbSize);
    synth.setReverbType(1);
    synth.reverbMix = s.reverbMix;
    synth.setLFOFrequency(0, s.tremoloRate);
    synth.lfos.at(0)->volume = s.tremoloDepth;
    synth.tremeloMix = s.tremeloMix;
    synth.setLFOFrequency(1, s.panRate);
    synth.lfos.at(1)->volume = s.panDepth;
    for (VeVoice* voice : synth.voices)
        voice->envelope.setAllTimes(s.attack, s.decay, s.sustain, s.release);
    for (int k = 0; k < 8; ++k)
        synth.noteOn(s.notes[k], s.velocities[k]);
}

/** The engine's render wired by hand from the same STK objects, given the same history
    of settings as an engine under applyBareStkSettings: 24 BlitSaw, 8 ADSR, 2 SineWave, BiQuad,
    4 Echo and JCRev in plain arrays, with the same arithmetic. The benchmark's baseline, and the
    reference that the render test compares VeSynth::tick with. */
class BareStkEngine
{
public:
    explicit BareStkEngine(const BareStkSettings& s)
        : oscVolume(s.oscVolume), filterMix(s.filterMix), delayFeedback(s.delayFeedback), delayMix(s.delayMix),
          reverbMix(s.reverbMix), tremoloDepth(s.tremoloDepth), tremeloMix(s.tremeloMix), panDepth(s.panDepth)
    {
        for (stk::BlitSaw& saw : saws)
        {
            saw.setFrequency(200.0);
            saw.setHarmonics(s.nHarmonics);
        }
        for (stk::ADSR& envelope : envelopes)
        {
            envelope.setAllTimes(0.008, 0.2, 0.75, 0.008);
            envelope.setAllTimes(s.attack, s.decay, s.sustain, s.release);
        }
        filter.setResonance(440.0, 0.98, true);
        filter.setResonance(s.filterFrequency, s.filterRadius, true);
        for (unsigned long k = 0; k < 4; ++k)
        {
            echoes[k].setMaximumDelay(441000);
            echoes[k].setDelay(s.delayBase * (k + 1));
        }
        jcRev.setT60(5.0);
        jcRev.setT60(s.reverbSize);
        jcRev.clear();
        tremolo.setFrequency(s.tremoloRate);
        pan.setFrequency(s.panRate);
        for (int k = 0; k < 8; ++k)
        {
            const int voice = (k + 1) % 8;
            const double f = static_cast<float>(440.0 * std::pow(2.0, (s.notes[k] - 81.0) / 12.0));
            for (int j = 0; j < 3; ++j)
                saws[3 * voice + j].setFrequency(f);
            velocities[voice] = s.velocities[k];
            envelopes[voice].keyOn();
        }
    }

    /** One mono sample; also ticks the auto-pan LFO into panValue, as the processor's loop does. */
    float tick()
    {
        double sum = 0.0;
        for (int v = 0; v < 8; ++v)
        {
            double o = 0.0;
            for (int j = 0; j < 3; ++j)
                o = o + saws[3 * v + j].tick() * oscVolume;
            const double e = envelopes[v].tick();
            const double g = static_cast<float>(velocities[v] + 10) / 137.0f;
            sum = sum + (o * g) * e;
        }
        const double f = filter.tick(sum);
        const double y = filterMix * f + (1 - filterMix) * sum;
        const double fb = delayFeedback;
        const double e0 = echoes[0].tick(y);
        const double e1 = echoes[1].tick(y);
        const double a = e0 + fb * e1;
        const double e2 = echoes[2].tick(a);
        const double e3 = echoes[3].tick(y);
        const double echo = a + (fb * fb) * e2 + (fb * fb) * e3;
        const double z = delayMix * echo + (1 - delayMix) * y;
        const double r = reverbMix * jcRev.tick(z) + (1 - reverbMix) * z;
        const double trem = 0.5 * (tremolo.tick() * tremoloDepth) + 0.5;
        const double out = tremeloMix * (trem * r) + (1 - tremeloMix) * r;
        panValue = pan.tick() * panDepth;
        return static_cast<float>(out);
    }

    double panValue = 0.0;

private:
    stk::BlitSaw saws[24];
    stk::ADSR envelopes[8];
    stk::BiQuad filter;
    stk::Echo echoes[4];
    stk::JCRev jcRev;
    stk::SineWave tremolo, pan;
    int velocities[8] = {};
    double oscVolume, filterMix, delayFeedback, delayMix, reverbMix, tremoloDepth, tremeloMix, panDepth;
};

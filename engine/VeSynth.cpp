#include "VeSynth.h"
#include "VeRateGuard.h"

#include <cmath>
#include <iostream>

namespace
{
constexpr int voiceCount = 8;
constexpr int lfoCount = 2;
constexpr unsigned long echoMaximumDelay = 441000; // ten seconds at 44100 samples per second

template <typename T>
void deleteAll(std::vector<T*>& owned)
{
    for (T* p : owned)
        delete p;
    owned.clear();
}
} // namespace

VeSynth::VeSynth() : structureLock(VeRateGuard::structureMutex())
{
    std::cout << "VeSynth inbound with " << voiceCount << " voices" << '\n';

    try
    {
        voices.reserve(voiceCount); // push_back below then cannot throw and leak what `new` made
        for (int i = 0; i < voiceCount; ++i)
            voices.push_back(new VeVoice());

        nVoices = voiceCount;
        nLFOs = lfoCount;
        currentVoice = 0;
        filterMix = 0.0;
        reverbMix = 0.2;
        reverbType = 2;

        filter.setResonance(440.0, 0.98, true);

        prcRev.setT60(5.0);
        jcRev.setT60(5.0);
        nRev.setT60(5.0);

        freeVerb.setEffectMix(1.0);
        freeVerb.setRoomSize(0.9);
        freeVerb.setDamping(0.5);

        delayMix = 0.01;
        delayFeedback = 0.8;

        for (stk::Echo& echo : echoes)
            echo.setMaximumDelay(echoMaximumDelay);
        for (unsigned long k = 0; k < 4; ++k)
            echoes[k].setDelay(11000 * (k + 1));

        lfos.reserve(static_cast<std::size_t>(nLFOs));
        for (int i = 0; i < nLFOs; ++i)
        {
            VeOsc* lfo = new VeOsc();
            lfo->setFrequency(6.0);
            lfo->waveform = 1;
            lfo->volume = 1.0;
            lfos.push_back(lfo);
        }
    }
    catch (...)
    {
        // Still under the lock: what registered with STK so far unregisters before it is released.
        deleteAll(voices);
        deleteAll(lfos);
        throw;
    }

    structureLock.unlock();
}

VeSynth::~VeSynth()
{
    // Held until the last member has left STK's alert list (structureLock is destroyed last).
    structureLock.lock();
    deleteAll(voices);
    deleteAll(lfos);
}

void VeSynth::noteOn(int note, int velocity)
{
    int i = currentVoice + 1;
    if (i >= nVoices)
        i = 0;
    currentVoice = i;
    // Every voice once, then the first three again: nVoices + 3 tests in all.
    for (int tests = 1; voices.at(static_cast<std::size_t>(i))->note != -1; ++tests)
    {
        if (tests == nVoices + 3)
        {
            currentVoice = i + 1 >= nVoices ? 0 : i + 1;
            return; // dropped: no voice is stolen
        }
        i = i + 1 >= nVoices ? 0 : i + 1;
        currentVoice = i;
    }

    VeVoice& voice = *voices.at(static_cast<std::size_t>(i));
    const double frequency = static_cast<float>(440.0 * std::pow(2.0, (static_cast<double>(note) - 81.0) / 12.0));
    for (int j = 0; j < voice.nOscillators; ++j)
        voice.oscillators.at(static_cast<std::size_t>(j))->setFrequency(frequency);
    voice.velocity = velocity;
    voice.note = note;
    voice.envelope.keyOn();
}

void VeSynth::noteOff(int note)
{
    for (int i = 0; i < nVoices; ++i)
    {
        VeVoice& voice = *voices.at(static_cast<std::size_t>(i));
        if (voice.note == note)
        {
            voice.note = -1;
            voice.envelope.keyOff();
        }
    }
}

void VeSynth::allNotesOff()
{
    for (int i = 0; i < nVoices; ++i)
    {
        VeVoice& voice = *voices.at(static_cast<std::size_t>(i));
        voice.note = -1;
        voice.envelope.keyOff();
    }
    prcRev.clear();
    jcRev.clear();
    nRev.clear();
    freeVerb.clear();
}

void VeSynth::setReverbType(int type)
{
    reverbType = type;
    prcRev.clear();
    jcRev.clear();
    nRev.clear();
    freeVerb.clear();
}

void VeSynth::setReverbSize(double size)
{
    prcRev.setT60(size / 9);
    jcRev.setT60(size);
    nRev.setT60(size);
    freeVerb.setEffectMix(1.0); // fully wet: reverbMix does the blending
    freeVerb.setRoomSize(size / 20 + 0.5);
    freeVerb.setDamping(0.75);
}

void VeSynth::setOscTuning(int oscillator, double ratio)
{
    for (int i = 0; i < nVoices; ++i)
    {
        VeOsc& osc = *voices.at(static_cast<std::size_t>(i))->oscillators.at(static_cast<std::size_t>(oscillator));
        osc.tuning = ratio;
        osc.setFrequency(osc.baseFrequency);
    }
}

void VeSynth::setLFOFrequency(int lfo, double hz)
{
    lfos.at(static_cast<std::size_t>(lfo))->setFrequency(hz);
}

void VeSynth::setNHarmonics(int n)
{
    const auto harmonics = static_cast<unsigned int>(n);
    for (int i = 0; i < nVoices; ++i)
    {
        VeVoice& voice = *voices.at(static_cast<std::size_t>(i));
        for (int j = 0; j < voice.nOscillators; ++j)
        {
            VeOsc& osc = *voice.oscillators.at(static_cast<std::size_t>(j));
            osc.saw.setHarmonics(harmonics);
            osc.square.setHarmonics(harmonics);
        }
    }
}

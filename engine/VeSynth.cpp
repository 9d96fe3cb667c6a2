#include "VeSynth.h"
#include "VeRateGuard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>

namespace
{
constexpr int voiceCount = 8;
constexpr int lfoCount = 2;
constexpr unsigned long echoMaximumDelay = 441000; // ten seconds at 44100 samples per second

// STK's Freeverb scales its static tables of delay lengths in place whenever one is built at a rate other
// than 44100, so each later one would grow by that ratio again, engine after engine. Every engine puts
// the tables back as they stood before the first engine was built; both happen under the structure lock.
struct FreeVerbTables : stk::FreeVerb
{
    using Lengths = std::array<int, nCombs + nAllpasses>;

    static Lengths current()
    {
        Lengths lengths{};
        std::copy(cDelayLengths, cDelayLengths + nCombs, lengths.begin());
        std::copy(aDelayLengths, aDelayLengths + nAllpasses, lengths.begin() + nCombs);
        return lengths;
    }

    static void restore(const Lengths& lengths)
    {
        std::copy(lengths.begin(), lengths.begin() + nCombs, cDelayLengths);
        std::copy(lengths.begin() + nCombs, lengths.end(), aDelayLengths);
    }

    static const Lengths& original()
    {
        static const Lengths lengths = current();
        return lengths;
    }
};

// STK's JCRev::clear and FreeVerb::clear empty the delay lines but leave the low-pass filter inside each
// comb holding its last output, which the comb feeds back: a reverb that held sound would keep a
// tail (JC-Rev at up to -19 dB) after being cleared. These empty those filters too.
struct JCRevMemory : stk::JCRev
{
    static void clear(stk::JCRev& reverb)
    {
        reverb.clear();
        for (stk::OnePole& filter : reverb.*(&JCRevMemory::combFilters_))
            filter.clear();
    }
};

struct FreeVerbMemory : stk::FreeVerb
{
    static void clear(stk::FreeVerb& reverb)
    {
        reverb.clear();
        using Filters = stk::OnePole(stk::FreeVerb::*)[nCombs]; // one side's filters
        for (Filters side : {&FreeVerbMemory::combLPL_, &FreeVerbMemory::combLPR_})
            for (stk::OnePole& filter : reverb.*side)
                filter.clear();
    }
};

void clearReverbs(VeSynth& synth)
{
    synth.prcRev.clear();
    JCRevMemory::clear(synth.jcRev);
    synth.nRev.clear();
    FreeVerbMemory::clear(synth.freeVerb);
}

std::unique_lock<std::mutex> lockForBuilding()
{
    std::unique_lock<std::mutex> lock(VeRateGuard::structureMutex());
    FreeVerbTables::original(); // kept before this engine's Freeverb is built
    return lock;
}

template <typename T>
void deleteAll(std::vector<T*>& owned)
{
    for (T* p : owned)
        delete p;
    owned.clear();
}
} // namespace

VeSynth::VeSynth() : structureLock(lockForBuilding())
{
    FreeVerbTables::restore(FreeVerbTables::original());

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
    clearReverbs(*this);
}

void VeSynth::setReverbType(int type)
{
    reverbType = type;
    clearReverbs(*this);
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

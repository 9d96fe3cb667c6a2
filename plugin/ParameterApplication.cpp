#include "ParameterApplication.h"

#include "ParameterTable.h"
#include "VeRateGuard.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace
{
// Rows in the order of the parameter table.
enum Row : std::size_t
{
    nHarmonics,
    osc1Waveform,
    osc1Volume,
    osc2Tuning,
    osc2Waveform,
    osc2Volume,
    osc3Tuning,
    osc3Waveform,
    osc3Volume,
    filterCutoff,
    filterResonance,
    filterMix,
    delayFeedback,
    delayTime,
    delayMix,
    reverbSize,
    reverbType,
    reverbMix,
    tremeloSpeed,
    tremeloDepth,
    tremeloMix,
    stereoTremeloSpeed,
    stereoTremeloDepth,
    stereoTremeloMix,
    attack,
    decay,
    sustain,
    release,
    volume,
    sampleRecuder,
    numRows
};

using PA = ParameterApplication;

// Where each row keeps its last-applied value: an int for integer parameters, a float for the others.
struct Slot
{
    int PA::*asInt;
    float PA::*asFloat;
};

// clang-format off
const std::array<Slot, numRows> slots{{
    {&PA::g_nHarmonics, nullptr},       {&PA::g_osc1Waveform, nullptr},   {&PA::g_osc1Volume, nullptr},
    {nullptr, &PA::g_osc2Tuning},       {&PA::g_osc2Waveform, nullptr},   {&PA::g_osc2Volume, nullptr},
    {nullptr, &PA::g_osc3Tuning},       {&PA::g_osc3Waveform, nullptr},   {&PA::g_osc3Volume, nullptr},
    {nullptr, &PA::g_filterCutoff},     {nullptr, &PA::g_filterResonance}, {&PA::g_filterMix, nullptr},
    {&PA::g_delayFeedback, nullptr},    {&PA::g_delayTime, nullptr},      {&PA::g_delayMix, nullptr},
    {&PA::g_reverbSize, nullptr},       {&PA::g_reverbType, nullptr},     {&PA::g_reverbMix, nullptr},
    {nullptr, &PA::g_tremeloSpeed},     {&PA::g_tremeloDepth, nullptr},   {&PA::g_tremeloMix, nullptr},
    {nullptr, &PA::g_stereoTremeloSpeed}, {&PA::g_stereoTremeloDepth, nullptr}, {&PA::g_stereoTremeloMix, nullptr},
    {nullptr, &PA::g_attack},           {nullptr, &PA::g_decay},          {&PA::g_sustain, nullptr},
    {nullptr, &PA::g_release},          {&PA::g_volume, nullptr},         {&PA::g_sampleRecuder, nullptr},
}};
// clang-format on

// The delay lengths run up to 1000 ms; the echo units hold four of the longest at any rate up to this.
constexpr int longestDelayMilliseconds = 1000;
constexpr double highestHostRate = 768000.0;

// stk::Echo keeps its delay line and maximum protected; pointers to those members, formed through a
// derived class, read them on any Echo.
struct EchoInternals : stk::Echo
{
    static constexpr stk::Delay stk::Echo::*delayLine = &EchoInternals::delayLine_;
    static constexpr unsigned long stk::Echo::*maximumDelay = &EchoInternals::length_;
};

double reverbSeconds(int size)
{
    return static_cast<double>(static_cast<float>(size / 10.0 + 0.1));
}
} // namespace

unsigned long ParameterApplication::delaySamples(int milliseconds, double sampleRate)
{
    // At 44100/s this is exactly the integer product milliseconds x 44100, so the counts there stay as
    // they always were (661 at 15 ms); at other rates the taps keep their length in milliseconds.
    const auto samples = static_cast<float>(milliseconds * sampleRate / 1000.0);
    // Saturates, rather than overflowing the conversion, at rates no echo unit could follow anyway.
    constexpr float beyondAnyEcho = 1.0e12f;
    return static_cast<unsigned long>(std::min(samples, beyondAnyEcho));
}

unsigned long ParameterApplication::echoDelay(const stk::Echo& echo)
{
    return (echo.*EchoInternals::delayLine).getDelay();
}

unsigned long ParameterApplication::echoMaximumDelay(const stk::Echo& echo)
{
    return echo.*EchoInternals::maximumDelay;
}

void ParameterApplication::applyAll(juce::AudioProcessorValueTreeState& apvts, VeSynth& synth)
{
    for (std::size_t row = 0; row < numRows; ++row)
    {
        parameterValues[row] = apvts.getRawParameterValue(parameterTable[row].id);
        jassert(parameterValues[row] != nullptr);
        jassert(parameterTable[row].isInteger == (slots[row].asInt != nullptr));
    }

    // Everything below is computed from STK's rate, which another instance may be changing right now.
    std::lock_guard<std::mutex> noRateChange(VeRateGuard::structureMutex());

    for (std::size_t row = 0; row < numRows; ++row)
        record(row);
    for (std::size_t row = 0; row < numRows; ++row)
        applyRow(row, synth, Pass::constructor);
}

void ParameterApplication::applyChanges(VeSynth& synth)
{
    for (std::size_t row = 0; row < numRows; ++row)
        if (record(row))
            applyRow(row, synth, Pass::block);
}

void ParameterApplication::reapplyRateDependent(VeSynth& synth)
{
    setFilter(synth);
    synth.setReverbSize(reverbSeconds(g_reverbSize));
    // The band-limited generators keep their period in samples across a rate change.
    for (int v = 0; v < synth.nVoices; ++v)
    {
        auto* voice = synth.voices.at(static_cast<std::size_t>(v));
        for (int o = 0; o < voice->nOscillators; ++o)
        {
            auto* oscillator = voice->oscillators.at(static_cast<std::size_t>(o));
            oscillator->setFrequency(oscillator->baseFrequency);
        }
    }
    for (int l = 0; l < synth.nLFOs; ++l)
    {
        auto* lfo = synth.lfos.at(static_cast<std::size_t>(l));
        lfo->setFrequency(lfo->baseFrequency);
    }
    setEchoTaps(synth);
}

void ParameterApplication::ensureEchoCapacity(VeSynth& synth, double sampleRate)
{
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate))
        return;

    const auto needed = 4 * delaySamples(longestDelayMilliseconds, std::min(sampleRate, highestHostRate));
    const bool fits =
        std::all_of(std::begin(synth.echoes), std::end(synth.echoes),
                    [needed](const stk::Echo& echo) { return echoMaximumDelay(echo) >= needed; });
    if (fits)
        return;

    // Only this engine's own lines grow, and hosts never render an instance that they are preparing:
    // every other instance plays on meanwhile.
    for (auto& echo : synth.echoes)
        if (echoMaximumDelay(echo) < needed)
            echo.setMaximumDelay(needed);

    // The taps follow STK's rate, which changes only under this mutex.
    std::lock_guard<std::mutex> noRateChange(VeRateGuard::structureMutex());
    setEchoTaps(synth);
}

bool ParameterApplication::record(std::size_t row)
{
    const float live = parameterValues[row]->load();
    // A host can send NaN (a damaged automation lane): the engine keeps the value last applied, since
    // the filter, echoes and reverbs would hold NaN in their memory for good.
    if (std::isnan(live))
        return false;
    const auto& slot = slots[row];
    if (slot.asInt != nullptr)
    {
        const auto value = static_cast<int>(live);
        if (value == this->*slot.asInt)
            return false;
        this->*slot.asInt = value;
        return true;
    }
    if (live == this->*slot.asFloat)
        return false;
    this->*slot.asFloat = live;
    return true;
}

void ParameterApplication::applyRow(std::size_t row, VeSynth& synth, Pass pass)
{
    switch (row)
    {
    case nHarmonics:
        synth.setNHarmonics(g_nHarmonics == 17 ? 0 : g_nHarmonics);
        break;
    case osc1Waveform:
        setWaveform(synth, 0, g_osc1Waveform);
        break;
    case osc1Volume:
        setVolume(synth, 0, g_osc1Volume / 100.0);
        break;
    case osc2Tuning:
        synth.setOscTuning(1, static_cast<double>(g_osc2Tuning));
        break;
    case osc2Waveform:
        setWaveform(synth, 1, g_osc2Waveform);
        break;
    case osc2Volume:
        setVolume(synth, 1, g_osc2Volume / 100.0);
        break;
    case osc3Tuning:
        synth.setOscTuning(2, static_cast<double>(g_osc3Tuning));
        break;
    case osc3Waveform:
        setWaveform(synth, 2, g_osc3Waveform);
        break;
    case osc3Volume:
        setVolume(synth, 2, g_osc3Volume / 100.0);
        break;
    case filterCutoff:
        setFilter(synth);
        break;
    case filterResonance:
        if (pass == Pass::block) // the constructor's pass sets the filter once, with the cutoff
            setFilter(synth);
        break;
    case filterMix:
        synth.filterMix = g_filterMix / 100.0;
        break;
    case delayFeedback:
        synth.delayFeedback = g_delayFeedback / 100.0;
        break;
    case delayTime:
        setEchoTaps(synth);
        break;
    case delayMix:
        synth.delayMix = g_delayMix / 100.0;
        break;
    case reverbSize:
        synth.setReverbSize(reverbSeconds(g_reverbSize));
        break;
    case reverbType:
        synth.setReverbType(g_reverbType);
        break;
    case reverbMix:
        synth.reverbMix = g_reverbMix / 100.0;
        break;
    case tremeloSpeed:
        synth.setLFOFrequency(0, static_cast<double>(g_tremeloSpeed));
        break;
    case tremeloDepth:
        synth.lfos.at(0)->volume = g_tremeloDepth / 100.0;
        break;
    case tremeloMix:
        synth.tremeloMix = g_tremeloMix / 100.0;
        break;
    case stereoTremeloSpeed:
        synth.setLFOFrequency(1, static_cast<double>(g_stereoTremeloSpeed));
        break;
    case stereoTremeloDepth:
        synth.lfos.at(1)->volume = g_stereoTremeloDepth / 100.0;
        break;
    case stereoTremeloMix:
        g_stereoPan = g_stereoTremeloMix / 100.0;
        break;
    case attack:
        if (pass == Pass::constructor)
        {
            // The constructor divides in double and sets the envelopes once for all four values.
            f_A = static_cast<double>(g_attack) / 1000.0;
            f_D = static_cast<double>(g_decay) / 1000.0;
            f_S = static_cast<double>(g_sustain) / 100.0;
            f_R = static_cast<double>(g_release) / 1000.0;
            setEnvelopes(synth);
            break;
        }
        f_A = static_cast<double>(g_attack / 1000.0f);
        setEnvelopes(synth);
        break;
    case decay:
        if (pass == Pass::block)
        {
            f_D = static_cast<double>(g_decay / 1000.0f);
            setEnvelopes(synth);
        }
        break;
    case sustain:
        if (pass == Pass::block)
        {
            f_S = static_cast<double>(static_cast<float>(g_sustain) / 100.0f);
            setEnvelopes(synth);
        }
        break;
    case release:
        if (pass == Pass::block)
        {
            f_R = static_cast<double>(g_release / 1000.0f);
            setEnvelopes(synth);
        }
        break;
    case volume:
        g_volumeFloat = g_volume / 200.0;
        break;
    case sampleRecuder: // the output stages read g_sampleRecuder itself
    default:
        break;
    }
}

void ParameterApplication::setFilter(VeSynth& synth) const
{
    synth.filter.setResonance(static_cast<double>(g_filterCutoff),
                              static_cast<double>(g_filterResonance / 101.0f), true);
}

void ParameterApplication::setEchoTaps(VeSynth& synth) const
{
    // Taps past a unit's maximum (another instance moved STK's rate above the one this engine was
    // prepared for) are held at the maximum rather than refused.
    const auto base = delaySamples(g_delayTime, stk::Stk::sampleRate());
    for (unsigned long k = 0; k < 4; ++k)
    {
        auto& echo = synth.echoes[k];
        echo.setDelay(std::min(base * (k + 1), echoMaximumDelay(echo)));
    }
}

void ParameterApplication::setEnvelopes(VeSynth& synth) const
{
    for (int v = 0; v < synth.nVoices; ++v)
        synth.voices.at(static_cast<std::size_t>(v))->envelope.setAllTimes(f_A, f_D, f_S, f_R);
}

void ParameterApplication::setWaveform(VeSynth& synth, int oscillator, int waveform)
{
    for (int v = 0; v < synth.nVoices; ++v)
        synth.voices.at(static_cast<std::size_t>(v))
            ->oscillators.at(static_cast<std::size_t>(oscillator))
            ->waveform = waveform;
}

void ParameterApplication::setVolume(VeSynth& synth, int oscillator, double volume)
{
    for (int v = 0; v < synth.nVoices; ++v)
        synth.voices.at(static_cast<std::size_t>(v))
            ->oscillators.at(static_cast<std::size_t>(oscillator))
            ->volume = volume;
}

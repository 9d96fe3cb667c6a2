#include "MidiInput.h"

#include <algorithm>
#include <utility>

namespace
{
struct ControllerEntry
{
    int controller;
    const char* parameterID;
};

// Controller 80 is absent: it switches the pitch-bend range instead of setting a parameter.
// clang-format off
constexpr ControllerEntry controllerTable[] = {
    {1, "tremeloMix"},          {2, "osc1Volume"},      {3, "osc2Tuning"},      {4, "osc2Waveform"},
    {5, "osc2Volume"},          {6, "osc3Tuning"},      {7, "volume"},          {8, "osc3Volume"},
    {11, "nHarmonics"},         {12, "delayFeedback"},  {13, "delayTime"},      {14, "delayMix"},
    {15, "reverbSize"},         {16, "reverbType"},     {18, "tremeloSpeed"},   {19, "tremeloDepth"},
    {20, "stereoTremeloMix"},   {21, "stereoTremeloSpeed"},                     {26, "stereoTremeloDepth"},
    {29, "sampleRecuder"},      {31, "osc1Waveform"},   {32, "filterMix"},      {33, "osc3Waveform"},
    {71, "filterResonance"},    {72, "release"},        {73, "attack"},         {74, "filterCutoff"},
    {75, "decay"},              {76, "sustain"},        {91, "reverbMix"},
};
// clang-format on

constexpr int allNotesOffController = 123;
constexpr int allSoundOffController = 120;
constexpr int bendRangeController = 80;

// Room for the events of blocks that had to stand aside; a rate change lasts a block or two.
constexpr int deferredEventsReserved = 4096;
constexpr int bytesPerDeferredEvent = 12; // sample position, size and up to three data bytes, padded

// The wheel's factor, all in 32-bit float: wide range an octave each way, narrow about two semitones.
float bendFactor(int lsb, int msb, bool narrow)
{
    float b = static_cast<float>(lsb + 128 * msb) / 8192.0f;
    if (!narrow)
    {
        if (b < 1.0f)
            b = (b + 1.0f) * 0.5f;
    }
    else if (b > 1.0f)
    {
        b = (b + 1.0f) * 0.125f + 0.75f;
    }
    else if (b < 1.0f)
    {
        b = b / 9.0f + 0.8888889f;
    }
    return b;
}
} // namespace

MidiInput::MidiInput(juce::AudioProcessorValueTreeState& state) : apvts(state)
{
    for (const auto& entry : controllerTable)
    {
        controllerMap[static_cast<std::size_t>(entry.controller)] = apvts.getParameter(entry.parameterID);
        jassert(controllerMap[static_cast<std::size_t>(entry.controller)] != nullptr);
    }
    volumeParameter = apvts.getParameter("volume");
    jassert(volumeParameter != nullptr);
}

void MidiInput::prepare(int maximumExpectedSamplesPerBlock)
{
    juce::ignoreUnused(maximumExpectedSamplesPerBlock);
    deferred.ensureSize(static_cast<std::size_t>(deferredEventsReserved * bytesPerDeferredEvent));
}

void MidiInput::walk(const juce::MidiBuffer& midi, VeSynth& synth)
{
    if (!deferred.isEmpty())
    {
        for (const auto event : deferred)
            handle(event, synth);
        deferred.clear(); // keeps its storage
    }

    // Every event is played: a controller, like any other event, lets the walk go on with the next one.
    for (const auto event : midi)
        handle(event, synth);
}

void MidiInput::defer(const juce::MidiBuffer& midi)
{
    // All at position 0, so that the events of several deferred blocks keep their arrival order.
    for (const auto event : midi)
        deferred.addEvent(event.data, event.numBytes, 0);
}

void MidiInput::handle(const juce::MidiMessageMetadata& event, VeSynth& synth)
{
    if (event.numBytes <= 0)
        return;

    const int status = event.data[0] & 0xF0;
    const int second = event.numBytes > 1 ? event.data[1] : 0;
    const int third = event.numBytes > 2 ? event.data[2] : 0;

    if (status == 0x90 && third != 0)
    {
        synth.noteOn(second & 0x7F, std::min(third, 127));
    }
    else if (status == 0x80 || status == 0x90)
    {
        synth.noteOff(second & 0x7F);
    }
    else if (status == 0xE0)
    {
        const double factor = bendFactor(second, third, g_pitchBendType != 0);
        for (int v = 0; v < synth.nVoices; ++v)
        {
            VeVoice& voice = *synth.voices.at(static_cast<std::size_t>(v));
            for (int o = 0; o < voice.nOscillators; ++o)
            {
                VeOsc& osc = *voice.oscillators.at(static_cast<std::size_t>(o));
                osc.pitchBend = factor;
                osc.setFrequency(osc.baseFrequency);
            }
        }
    }
    else if (status == 0xB0)
    {
        handleController(second, third, synth);
    }
    // Aftertouch, channel pressure, program change and system messages change nothing.
}

void MidiInput::handleController(int controller, int value, VeSynth& synth)
{
    if (controller == allNotesOffController)
    {
        synth.allNotesOff();
    }
    else if (controller == allSoundOffController)
    {
        synth.allNotesOff();
        volumeParameter->setValueNotifyingHost(0.0f);
    }
    else if (controller == bendRangeController)
    {
        g_pitchBendType = g_pitchBendType == 0 ? 1 : 0;
    }
    else if (controller < static_cast<int>(controllerMap.size()))
    {
        // The parameter takes a value above 1 as its maximum; it reaches the engine with the next block.
        if (auto* parameter = controllerMap[static_cast<std::size_t>(controller)])
            parameter->setValueNotifyingHost(static_cast<float>(value) / 127.0f);
    }
}

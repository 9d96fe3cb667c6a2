#pragma once

#include "VeSynth.h"

#include <array>
#include <juce_audio_processors/juce_audio_processors.h>

/** The block's MIDI walk: notes, pitch wheel (two ranges), controllers 123, 120, 80 and the map of 30
    controllers onto parameters. Every event acts at the start of the block; the buffer is only read. */
class MidiInput final
{
public:
    /** Looks up the mapped parameters once. */
    explicit MidiInput(juce::AudioProcessorValueTreeState& apvts);

    /** Reserves room for events held back by defer(). Never on the audio thread. */
    void prepare(int maximumExpectedSamplesPerBlock);
    /** Walks any events held back by defer(), then the block's own events. Audio thread. */
    void walk(const juce::MidiBuffer& midi, VeSynth& synth);
    /** Keeps the block's events for the next walk: used when the engine can't be touched this block. */
    void defer(const juce::MidiBuffer& midi);

    int g_pitchBendType = 0; // 0 wide (an octave each way), otherwise narrow (about two semitones)

private:
    void handle(const juce::MidiMessageMetadata& event, VeSynth& synth);
    void handleController(int controller, int value, VeSynth& synth);

    juce::AudioProcessorValueTreeState& apvts;
    std::array<juce::RangedAudioParameter*, 128> controllerMap{};
    juce::RangedAudioParameter* volumeParameter = nullptr;
    juce::MidiBuffer deferred;
};

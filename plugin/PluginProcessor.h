#pragma once

#include "LastBlockExchange.h"
#include "MessageThreadHold.h"
#include "MidiInput.h"
#include "NoteRequestQueue.h"
#include "OutputStages.h"
#include "ParameterApplication.h"
#include "VeSynth.h"

#include <atomic>
#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

/** The processor hosts load: parameters, saved state, MIDI and the block render around one engine. */
class VessaSynthAudioProcessor final : public juce::AudioProcessor
{
public:
    VessaSynthAudioProcessor();
    ~VessaSynthAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;
    void getStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

    /** Note requests from the message thread (editor keyboards, stop button); the audio thread plays
        them, in order, at the start of its next block. */
    void requestNoteOn(int note, int velocity);
    void requestNoteOff(int note);
    void requestAllNotesOff();

private:
    MessageThreadHold teardownHold; // first member: released only after every other one is gone
    ParameterApplication parameters; // holds parameterValues and the g_ values last applied

public:
    juce::AudioProcessorValueTreeState apvts;
    std::unique_ptr<VeSynth> synth;
    std::atomic<int> channelMode{0};
    std::atomic<float> outputLevel{0.0f};
    LastBlockExchange lastBlock;

private:
    void applyAllParameters();
    void applyParameterChanges();

    MidiInput midiInput;
    NoteRequestQueue noteRequests;
    OutputStages outputStages;
    std::uint64_t rateGenerationApplied = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VessaSynthAudioProcessor)
};

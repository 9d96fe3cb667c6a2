#pragma once

#include "PluginProcessor.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

/** A prepared processor and the means to play it block by block with raw MIDI bytes. */
struct RenderHarness
{
    static constexpr double sampleRate = 44100.0; // STK's own default: other tests in the process expect it
    static constexpr int blockSize = 64;

    using Event = std::vector<juce::uint8>; // raw bytes, delivered as they are

    RenderHarness() { processor.prepareToPlay(sampleRate, blockSize); }

    /** One block with the events at ascending sample positions; returns the rendered output. */
    const juce::AudioBuffer<float>& run(std::initializer_list<Event> events = {}, int numSamples = blockSize)
    {
        midi.clear();
        int position = 0;
        for (const auto& event : events)
            midi.addEvent(event.data(), static_cast<int>(event.size()), std::min(position++, numSamples));
        buffer.setSize(2, numSamples, false, false, true);
        processor.processBlock(buffer, midi);
        return buffer;
    }

    void setParameter(const char* id, float realValue)
    {
        auto* parameter = processor.apvts.getParameter(id);
        parameter->setValueNotifyingHost(parameter->convertTo0to1(realValue));
    }

    float parameter(const char* id) const { return processor.apvts.getRawParameterValue(id)->load(); }

    /** (note, velocity) of every voice that holds a note, sorted. */
    std::vector<std::pair<int, int>> heldNotes() const
    {
        std::vector<std::pair<int, int>> held;
        for (const auto* voice : processor.synth->voices)
            if (voice->note != -1)
                held.emplace_back(voice->note, voice->velocity);
        std::sort(held.begin(), held.end());
        return held;
    }

    static bool isSilent(const juce::AudioBuffer<float>& block)
    {
        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (block.getSample(c, i) != 0.0f)
                    return false;
        return true;
    }

    VessaSynthAudioProcessor processor;
    juce::AudioBuffer<float> buffer{2, blockSize};
    juce::MidiBuffer midi;
};

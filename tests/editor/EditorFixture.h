#pragma once

#include "PluginEditor.h"
#include "PluginProcessor.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace juce
{
// The framework's own message pump on Linux; it lets a test deliver posted clicks without a run loop.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

/** A real processor with its editor, as a host has them, and ways to reach the editor's widgets the way
    a user does: by component name, by type and by child order. */
class EditorFixture : public ::testing::Test
{
protected:
    EditorFixture() { processor->prepareToPlay(48000.0, blockSize); }

    static void pumpMessages()
    {
        while (juce::dispatchNextMessageOnSystemQueue(true))
        {
        }
    }

    /** A click as the framework delivers it: posted, then dispatched to the button's listeners. */
    void click(const juce::String& buttonName)
    {
        button(buttonName).triggerClick();
        pumpMessages();
    }

    juce::TextButton& button(const juce::String& name)
    {
        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<juce::TextButton*>(child);
                found != nullptr && found->getName() == name)
                return *found;
        throw std::runtime_error(("no button " + name).toStdString());
    }

    template <typename ComponentType> std::vector<ComponentType*> childrenOfType()
    {
        std::vector<ComponentType*> found;
        for (auto* child : editor->getChildren())
            if (auto* typed = dynamic_cast<ComponentType*>(child))
                found.push_back(typed);
        return found;
    }

    juce::Slider& knob(int number) { return *childrenOfType<juce::Slider>().at((size_t)number); }
    juce::MidiKeyboardComponent& keyboard() { return *childrenOfType<juce::MidiKeyboardComponent>().at(0); }

    float parameterValue(const juce::String& id) { return processor->apvts.getRawParameterValue(id)->load(); }

    /** Renders one block, so queued note requests reach the engine, and returns the notes its voices hold. */
    std::vector<int> renderAndReadNotes()
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        processor->processBlock(buffer, midi);
        std::vector<int> notes;
        for (auto* voice : processor->synth->voices)
            if (voice->note >= 0)
                notes.push_back(voice->note);
        std::sort(notes.begin(), notes.end());
        return notes;
    }

    int velocityOf(int note)
    {
        for (auto* voice : processor->synth->voices)
            if (voice->note == note)
                return voice->velocity;
        return -1;
    }

    static constexpr int blockSize = 64;
    std::unique_ptr<VessaSynthAudioProcessor> processor = std::make_unique<VessaSynthAudioProcessor>();
    std::unique_ptr<VessaSynthAudioProcessorEditor> editor =
        std::make_unique<VessaSynthAudioProcessorEditor>(*processor); // destroyed first, as hosts do
};

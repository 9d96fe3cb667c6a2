#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>
#include <string>
#include <vector>

/** Loads the built plug-in binaries through JUCE's VST3 and LV2 hosting, the way a DAW does. One
    lives for the whole test run: LV2's plug-in world is built once per format manager. */
class PluginHost final
{
  public:
    PluginHost();
    ~PluginHost();

    /** The host of the running test binary. */
    static PluginHost& get();

    /** The plug-in formats under test, by their JUCE names. */
    static std::vector<std::string> formatNames();

    /** Finds the plug-in in the built binary of a format ("VST3" or "LV2"); fails the test and
        returns an empty description when the binary holds no such plug-in. */
    juce::PluginDescription describe(const juce::String& formatName);

    /** A new instance, prepared at the given rate and block size; null (and a test failure) if the
        format cannot instantiate it. */
    std::unique_ptr<juce::AudioPluginInstance> load(const juce::String& formatName,
                                                    double sampleRate = 44100.0, int blockSize = 512);

    /** The author's e-mail address as the format's own data hands it to hosts: the LV2 maintainer's
        foaf:mbox, the VST3 factory information's e-mail. Empty when it can't be read. */
    static juce::String authorAddress(const juce::String& formatName);

  private:
    juce::AudioPluginFormat* findFormat(const juce::String& formatName) const;

    juce::AudioPluginFormatManager formats;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PluginHost)
};

/** Plays an instance the way a host's audio callback does: consecutive blocks of the given size,
    the MIDI delivered with the first one; returns the output, all blocks joined. */
juce::AudioBuffer<float> renderBlocks(juce::AudioPluginInstance& instance, int numBlocks, int blockSize,
                                      const juce::MidiBuffer& firstBlockMidi = {});

/** The instance's parameter that hosts show under this name, or null. Names, not indexes: LV2 gives
    its parameters no order, so each host lists them its own way. */
juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& instance, const juce::String& name);

/** Runs the message loop for a while, as a DAW's does between callbacks: windows are shown and laid
    out there. */
void pumpMessages(int milliseconds);

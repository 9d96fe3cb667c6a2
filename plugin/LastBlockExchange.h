#pragma once

#include <array>
#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>

/** The last output block, handed from the audio thread to the editor: a triple buffer, so the audio
    thread never waits and the reader never sees a half-written block. */
class LastBlockExchange final
{
public:
    /** Sizes the buffers for the coming blocks. Never on the audio thread. */
    void prepare(int numChannels, int numSamples);
    /** Audio thread: publishes a copy of the block. Allocates only when the block outgrows prepare(). */
    void publish(const juce::AudioBuffer<float>& block);
    /** Message thread: copies the newest published block into dest (an empty buffer before the first). */
    void copyLatestTo(juce::AudioBuffer<float>& dest);

private:
    std::array<juce::AudioBuffer<float>, 3> buffers;
    std::atomic<int> middle{1}; // index of the newest complete block, plus the fresh flag in bit 2
    int back = 0;               // audio thread's
    int front = 2;              // reader's
};

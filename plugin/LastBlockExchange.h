#pragma once

#include <array>
#include <atomic>
#include <juce_audio_basics/juce_audio_basics.h>
#include <mutex>

/** The last output block, handed from the audio thread to the editor: a triple buffer, so the audio
    thread never waits and the reader never sees a half-written block. */
class LastBlockExchange final
{
public:
    /** Makes room for blocks of up to this shape, keeping what was published. Never on the audio
        thread, and never while a block is being published. */
    void prepare(int numChannels, int numSamples);
    /** Audio thread: publishes a copy of the block. Allocates only when the block outgrows prepare(). */
    void publish(const juce::AudioBuffer<float>& block);
    /** Message thread: copies the newest published block into dest (an empty buffer before the first). */
    void copyLatestTo(juce::AudioBuffer<float>& dest);

private:
    static constexpr int indexMask = 3;
    static constexpr int freshFlag = 4;

    std::array<juce::AudioBuffer<float>, 3> buffers;
    std::atomic<int> middle{1}; // newest complete block's index, plus freshFlag until the reader takes it
    int back = 0;               // audio thread's
    int front = 2;              // reader's
    std::mutex readerMutex;     // prepare() against the reader; the audio thread never takes it
};

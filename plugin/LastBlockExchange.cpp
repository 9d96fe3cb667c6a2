/*
 * Hands the newest audio block from the audio thread to a reader through three buffers whose roles
 * move by index. publish() fills the back buffer and swaps it into the shared middle slot with the
 * fresh flag set. copyLatestTo() trades its front buffer for the middle one only while that flag
 * is set, then copies from front. The mutex keeps prepare() and the reader apart.
 */
#include "LastBlockExchange.h"

#include <algorithm>

void LastBlockExchange::prepare(int numChannels, int numSamples)
{
    const std::lock_guard<std::mutex> lock(readerMutex);
    for (auto& buffer : buffers)
    {
        const int channels = buffer.getNumChannels();
        const int samples = buffer.getNumSamples();
        // Grow the storage to the larger shape, then return to the block it holds without giving it up.
        buffer.setSize(std::max(channels, numChannels), std::max(samples, numSamples), true, true, false);
        buffer.setSize(channels, samples, true, false, true);
    }
}

void LastBlockExchange::publish(const juce::AudioBuffer<float>& block)
{
    auto& target = buffers[static_cast<std::size_t>(back)];
    const int numChannels = block.getNumChannels();
    const int numSamples = block.getNumSamples();
    target.setSize(numChannels, numSamples, false, false, true);
    for (int c = 0; c < numChannels; ++c)
        target.copyFrom(c, 0, block, c, 0, numSamples);

    // The old middle index, its flag masked off, becomes the next back buffer: with back 0 and
    // middle 1, middle becomes 4|0 and back becomes 1.
    back = middle.exchange(back | freshFlag, std::memory_order_acq_rel) & indexMask;
}

void LastBlockExchange::copyLatestTo(juce::AudioBuffer<float>& dest)
{
    const std::lock_guard<std::mutex> lock(readerMutex);
    // Without the flag the middle buffer is not newer than front, so front is reread.
    if ((middle.load(std::memory_order_relaxed) & freshFlag) != 0)
        front = middle.exchange(front, std::memory_order_acq_rel) & indexMask;

    const auto& source = buffers[static_cast<std::size_t>(front)];
    dest.setSize(source.getNumChannels(), source.getNumSamples(), false, false, true);
    for (int c = 0; c < source.getNumChannels(); ++c)
        dest.copyFrom(c, 0, source, c, 0, source.getNumSamples());
}

#include "NoteRequestQueue.h"

#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace juce
{
// JUCE's own step of the message loop on Linux; tests pump it to let timers run.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
std::vector<std::pair<int, int>> heldNotes(const VeSynth& synth)
{
    std::vector<std::pair<int, int>> held;
    for (const auto* voice : synth.voices)
        if (voice->note != -1)
            held.emplace_back(voice->note, voice->velocity);
    return held;
}

TEST(NoteRequestQueue, PlaysRequestsInTheOrderTheyWereMade)
{
    NoteRequestQueue queue;
    VeSynth synth;
    queue.pushNoteOn(60, 100);
    queue.pushNoteOff(60);
    queue.pushNoteOn(64, 90);
    queue.pushAllNotesOff();
    queue.pushNoteOn(67, 80);
    queue.pushNoteOn(71, 70);
    queue.pushNoteOff(71);
    queue.drainInto(synth);
    EXPECT_EQ(heldNotes(synth), (std::vector<std::pair<int, int>>{{67, 80}}));
}

/** Note-on/note-off pairs, then one last note-on: with every request played in order, all voices end
    free but the last one, and the round-robin has moved once per note-on. */
struct RequestStream
{
    static constexpr int sentinelNote = 100;
    static constexpr int sentinelVelocity = 42;

    void pushPairs(NoteRequestQueue& queue, int count)
    {
        for (int i = 0; i < count; ++i, ++pairs)
        {
            queue.pushNoteOn(pairs % 96, 1 + pairs % 126);
            queue.pushNoteOff(pairs % 96);
        }
    }

    void pushSentinel(NoteRequestQueue& queue) { queue.pushNoteOn(sentinelNote, sentinelVelocity); }

    bool allArrived(const VeSynth& synth) const
    {
        const auto held = heldNotes(synth);
        return held.size() == 1 && held[0] == std::make_pair(sentinelNote, sentinelVelocity) &&
               synth.currentVoice == (pairs + 1) % synth.nVoices &&
               synth.voices[static_cast<std::size_t>(synth.currentVoice)]->note == sentinelNote;
    }

    int pairs = 0;
};

TEST(NoteRequestQueue, RequestsMadeWhileNoBlockRunsAllArriveInOrder)
{
    struct Case
    {
        const char* name;
        bool moreRequestsAfterResume;
    };
    const Case cases[] = {{"moved on by the timer alone", false}, {"moved on by later requests", true}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NoteRequestQueue queue;
        VeSynth synth;
        RequestStream stream;

        // Far more than the queue holds, with no block to drain it.
        stream.pushPairs(queue, 3 * NoteRequestQueue::capacity + 5);
        if (!c.moreRequestsAfterResume)
            stream.pushSentinel(queue);

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (int block = 0; !stream.allArrived(synth) && std::chrono::steady_clock::now() < deadline; ++block)
        {
            queue.drainInto(synth);
            if (c.moreRequestsAfterResume && block < 40)
                stream.pushPairs(queue, 3);
            if (c.moreRequestsAfterResume && block == 40)
                stream.pushSentinel(queue);
            while (juce::dispatchNextMessageOnSystemQueue(true))
            {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(stream.allArrived(synth));
    }
}
} // namespace

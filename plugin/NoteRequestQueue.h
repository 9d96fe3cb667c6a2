#pragma once

#include "VeSynth.h"

#include <deque>
#include <juce_events/juce_events.h>
#include <vector>

/** Hands note requests from the message thread to the audio thread: a lock-free single-producer,
    single-consumer queue drained in order at the start of each block. While no block runs the queue
    may fill up; later requests then wait, in order, on the message thread's side and move into the
    queue as room appears (on the next push, or from a timer that runs only while any wait). */
class NoteRequestQueue final : private juce::Timer
{
public:
    NoteRequestQueue();
    ~NoteRequestQueue() override;

    // Message thread.
    void pushNoteOn(int note, int velocity);
    void pushNoteOff(int note);
    void pushAllNotesOff();

    /** Audio thread: plays every waiting request on the engine, oldest first. */
    void drainInto(VeSynth& synth);

    static constexpr int capacity = 4096;

private:
    struct Request
    {
        enum class Kind : int
        {
            noteOn,
            noteOff,
            allNotesOff
        } kind;
        int note;
        int velocity;
    };

    void push(Request request);
    /** Moves waiting requests into the queue while it has room; true when none is left waiting. */
    bool moveOverflowIntoFifo();
    bool tryWrite(const Request& request);
    void timerCallback() override;

    juce::AbstractFifo fifo{capacity};
    std::vector<Request> slots;
    std::deque<Request> overflow; // message thread only: waits here while the queue is full

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(NoteRequestQueue)
};

#pragma once

#include "VeSynth.h"

#include <deque>
#include <juce_core/juce_core.h>

/** Hands note requests from the message thread to the audio thread: a lock-free single-producer,
    single-consumer queue drained in order at the start of each block. */
class NoteRequestQueue final
{
public:
    NoteRequestQueue();

    // Message thread.
    void pushNoteOn(int note, int velocity);
    void pushNoteOff(int note);
    void pushAllNotesOff();

    /** Audio thread: plays every waiting request on the engine, oldest first. */
    void drainInto(VeSynth& synth);

private:
    struct Request
    {
        enum class Kind : int { noteOn, noteOff, allNotesOff } kind;
        int note;
        int velocity;
    };

    void push(Request request);

    static constexpr int capacity = 4096;
    juce::AbstractFifo fifo{capacity};
    std::vector<Request> slots;
    std::deque<Request> overflow; // message thread only: waits here while the queue is full
};

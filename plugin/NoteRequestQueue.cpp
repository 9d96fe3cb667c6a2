/*
 * Carries note requests from the message thread to the audio thread in a fixed ring of Request
 * slots, indexed through a juce::AbstractFifo, which the audio thread drains in order each block.
 * When the ring is full, requests wait in a deque, and a timer retries every 20 ms until the deque
 * is empty. Each push first moves waiting requests across, so no request overtakes an older one.
 */
#include "NoteRequestQueue.h"

namespace
{
constexpr int overflowRetryMilliseconds = 20;
}

NoteRequestQueue::NoteRequestQueue() : slots(static_cast<std::size_t>(capacity)) {}

NoteRequestQueue::~NoteRequestQueue()
{
    stopTimer();
}

void NoteRequestQueue::pushNoteOn(int note, int velocity)
{
    push({Request::Kind::noteOn, note, velocity});
}

void NoteRequestQueue::pushNoteOff(int note)
{
    push({Request::Kind::noteOff, note, 0});
}

void NoteRequestQueue::pushAllNotesOff()
{
    push({Request::Kind::allNotesOff, 0, 0});
}

void NoteRequestQueue::push(Request request)
{
    // Older waiting requests go first, so the order holds across the queue and the overflow.
    if (moveOverflowIntoFifo() && tryWrite(request))
        return;

    // Also reached when the ring has room but older requests still wait, so this one queues behind
    // them.
    overflow.push_back(request);
    if (!isTimerRunning())
        startTimer(overflowRetryMilliseconds);
}

bool NoteRequestQueue::moveOverflowIntoFifo()
{
    while (!overflow.empty() && tryWrite(overflow.front()))
        overflow.pop_front();
    return overflow.empty();
}

bool NoteRequestQueue::tryWrite(const Request& request)
{
    const auto scope = fifo.write(1);
    // A full ring gives zero in both block sizes, and nothing is written.
    if (scope.blockSize1 + scope.blockSize2 < 1)
        return false;
    slots[static_cast<std::size_t>(scope.blockSize1 > 0 ? scope.startIndex1 : scope.startIndex2)] = request;
    return true;
}

void NoteRequestQueue::timerCallback()
{
    if (moveOverflowIntoFifo())
        stopTimer();
}

void NoteRequestQueue::drainInto(VeSynth& synth)
{
    // Takes every ready slot in one scope, which returns them to the writer when it ends, after
    // forEach has played them.
    const auto scope = fifo.read(fifo.getNumReady());
    scope.forEach(
        [this, &synth](int index)
        {
            const Request& request = slots[static_cast<std::size_t>(index)];
            switch (request.kind)
            {
            case Request::Kind::noteOn:
                synth.noteOn(request.note, request.velocity);
                break;
            case Request::Kind::noteOff:
                synth.noteOff(request.note);
                break;
            case Request::Kind::allNotesOff:
                synth.allNotesOff();
                break;
            }
        });
}

#include "NoteRequestQueue.h"

NoteRequestQueue::NoteRequestQueue() : slots(capacity) {}
void NoteRequestQueue::pushNoteOn(int, int) {}
void NoteRequestQueue::pushNoteOff(int) {}
void NoteRequestQueue::pushAllNotesOff() {}
void NoteRequestQueue::drainInto(VeSynth&) {}

#pragma once

#include <array>

/** The computer keys that play notes, laid out like a piano: white keys on the bottom and top letter
    rows, black keys on the row above each. Both the on-screen keyboard's own mapping and the editor's
    character-to-note map read this table, so the two agree on every key they share. */
struct NoteKey
{
    char character; // lower case for letters; also the key code
    int note;       // MIDI note at octave shift 0
    bool onScreen;  // also one of the on-screen keyboard's own 33 keys
};

/** The on-screen keyboard's key-mapping octave (the framework's default): a key plays 12 * this + offset. */
constexpr int onScreenKeyOctave = 6;

extern const std::array<NoteKey, 38> noteKeys;

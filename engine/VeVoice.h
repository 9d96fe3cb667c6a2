#pragma once

#include "VeOsc.h"

#include <stk/ADSR.h>
#include <vector>

/** One voice: the note it plays (-1 when free), its velocity, three owned oscillators and an
    amplitude envelope. */
class VeVoice
{
public:
    VeVoice();
    virtual ~VeVoice();

    VeVoice(const VeVoice&) = delete;
    VeVoice& operator=(const VeVoice&) = delete;

    int note = -1;
    int velocity = 0; // any value renders the same until the first note: an idle envelope yields 0
    int nOscillators = 3;
    std::vector<VeOsc*> oscillators;
    stk::ADSR envelope;
};

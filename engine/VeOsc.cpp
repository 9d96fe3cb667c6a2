#include "VeOsc.h"

VeOsc::VeOsc()
{
    setFrequency(200.0);
}

VeOsc::~VeOsc() = default;

void VeOsc::setFrequency(double hz)
{
    baseFrequency = hz;
    const double f = hz * tuning * pitchBend;
    // All three follow, whichever is selected, so that a waveform change sounds at the right pitch.
    // STK refuses f <= 0 for the two band-limited generators (a warning each) and keeps their pitch.
    sine.setFrequency(f);
    saw.setFrequency(f);
    square.setFrequency(f);
}

#include "VeVoice.h"

VeVoice::VeVoice()
{
    oscillators.reserve(3); // so that push_back cannot throw and leak the oscillator just made
    try
    {
        for (int i = 0; i < 3; ++i)
            oscillators.push_back(new VeOsc());
    }
    catch (...)
    {
        for (VeOsc* oscillator : oscillators)
            delete oscillator;
        throw;
    }
    envelope.setAllTimes(0.008, 0.2, 0.75, 0.008);
    nOscillators = 3;
    note = -1;
}

VeVoice::~VeVoice()
{
    for (VeOsc* oscillator : oscillators)
        delete oscillator;
}

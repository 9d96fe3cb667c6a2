#pragma once

#include <stk/BlitSaw.h>
#include <stk/BlitSquare.h>
#include <stk/SineWave.h>

/** One oscillator: a band-limited sawtooth, a band-limited square and a table sine, of which the
    waveform code selects the one that plays. Also serves as the engine's low-frequency oscillators.
    The sounding frequency is baseFrequency x tuning x pitchBend; phases are never reset. */
class VeOsc
{
public:
    VeOsc();
    virtual ~VeOsc();

    VeOsc(const VeOsc&) = delete;
    VeOsc& operator=(const VeOsc&) = delete;

    /** Stores the base frequency and retunes all three generators, whichever is selected. */
    void setFrequency(double hz);

    /** Next sample of the selected generator times volume; 0.0 (and nothing advances) for any other code. */
    double tick()
    {
        switch (waveform) // the commonest code first: the compiler lays the cases out in this order
        {
        case 2: return saw.tick() * volume;
        case 3: return square.tick() * volume;
        case 1: return sine.tick() * volume;
        default: return 0.0; // silent, like 0: no generator advances
        }
    }

    int waveform = 2; // 0 silent, 1 sine, 2 sawtooth, 3 square; any other value is silent
    double volume = 0.5;
    double tuning = 1.0;
    double pitchBend = 1.0;
    double baseFrequency = 200.0;

    stk::BlitSaw saw;
    stk::BlitSquare square;
    stk::SineWave sine;
};

#include "EngineTestSupport.h"

#include <gtest/gtest.h>
#include <stk/FreeVerb.h>

namespace
{
bool sameReverb(stk::FreeVerb a, stk::FreeVerb b)
{
    // Longer than the longest comb and allpass lines, so that every delay length shows.
    for (int i = 0; i < 6000; ++i)
    {
        const double input = i == 0 ? 1.0 : ((i * 7919) % 2003) / 2003.0 - 0.5;
        if (a.tick(input, 0.0) != b.tick(input, 0.0))
            return false;
    }
    return true;
}
} // namespace

// STK scales Freeverb's shared table of delay lengths in place whenever one is built away from 44100;
// engines built one after another at such a rate must still all get the same reverb.
TEST(FreeVerbAcrossEngines, EnginesBuiltAtTheSameRateGetTheSameFreeverb)
{
    {
        RestoreSampleRate restore;
        VeRateGuard::setSampleRate(48000.0);
        VeSynth first;
        VeSynth second;
        VeSynth third;
        EXPECT_TRUE(sameReverb(first.freeVerb, third.freeVerb));
    }

    VeSynth later;
    stk::FreeVerb reference;
    reference.setEffectMix(1.0);
    reference.setRoomSize(0.9);
    reference.setDamping(0.5);
    EXPECT_TRUE(sameReverb(later.freeVerb, reference));
}

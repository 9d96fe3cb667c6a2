/*
 * Checks VeOsc against ReferenceGenerators, a hand-built set of the same three STK generators that
 * ticks only the one the waveform code selects: 1 sine, 2 sawtooth, 3 square, any other code
 * silent. Exact sample-by-sample comparison shows that switching waveform, retuning or setting a
 * non-positive frequency leaves each generator's phase where it was. The sounding frequency is
 * checked as base x tuning x pitch bend, and the STK warnings for non-positive values are captured
 * from stderr and compared.
 */
#include "EngineTestSupport.h"
#include "VeOsc.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
/** The three generators of an oscillator built by hand with the same history, each ticked only when
    the code selects it: what an oscillator that never resets a phase must produce. */
struct ReferenceGenerators
{
    stk::BlitSaw saw;
    stk::BlitSquare square;
    stk::SineWave sine;

    // Starts every generator at the given frequency; the tests pass 200 to match a fresh VeOsc's
    // base frequency.
    explicit ReferenceGenerators(double hz) { setFrequency(hz); }

    void setFrequency(double hz)
    {
        sine.setFrequency(hz);
        saw.setFrequency(hz);
        square.setFrequency(hz);
    }

    // Ticks only the selected generator and scales it by volume; codes outside 1 to 3 return 0.0
    // and advance nothing, so a generator switched back to resumes at the phase where it stopped.
    double tick(int waveform, double volume)
    {
        switch (waveform)
        {
        case 1: return sine.tick() * volume;
        case 2: return saw.tick() * volume;
        case 3: return square.tick() * volume;
        default: return 0.0;
        }
    }
};
} // namespace

TEST(Oscillator, NewOscillatorIsA200HzSawtoothAtHalfVolume)
{
    VeOsc osc;
    EXPECT_EQ(osc.waveform, 2);
    EXPECT_EQ(osc.volume, 0.5);
    EXPECT_EQ(osc.tuning, 1.0);
    EXPECT_EQ(osc.pitchBend, 1.0);
    EXPECT_EQ(osc.baseFrequency, 200.0);

    ReferenceGenerators reference(200.0);
    for (int n = 0; n < 2000; ++n)
        ASSERT_EQ(osc.tick(), reference.tick(2, 0.5)) << "sample " << n;
}

// Each segment plays `samples` ticks with one waveform code; only the selected generator advances,
// so every generator resumes exactly where it stopped.
TEST(Oscillator, SwitchingWaveformNeverResetsAPhaseAndSilentCodesAdvanceNothing)
{
    struct Segment
    {
        int waveform;
        int samples;
    };
    // Codes 0, 4, -1 and 7 lie outside 1 to 3 and mean silence; they sit between sounding
    // segments, so any advance during silence would show as a phase shift in the next sounding
    // segment.
    const Segment segments[] = {{2, 150}, {0, 60}, {1, 70}, {3, 90}, {4, 25}, {2, 130},
                                {-1, 40}, {1, 55}, {3, 35}, {2, 80},  {7, 10}, {1, 20}};

    VeOsc osc;
    osc.volume = 0.8;
    ReferenceGenerators reference(200.0);
    for (const Segment& segment : segments)
    {
        osc.waveform = segment.waveform;
        for (int n = 0; n < segment.samples; ++n)
        {
            const double expected = reference.tick(segment.waveform, 0.8);
            ASSERT_EQ(osc.tick(), expected) << "waveform " << segment.waveform << ", sample " << n;
            if (segment.waveform < 1 || segment.waveform > 3)
            {
                ASSERT_EQ(expected, 0.0);
            }
        }
    }
}

TEST(Oscillator, SoundingFrequencyIsBaseTimesTuningTimesBend)
{
    for (int waveform : {1, 2, 3})
    {
        VeOsc osc;
        osc.waveform = waveform;
        osc.tuning = 2.0;
        osc.pitchBend = 0.5;
        osc.setFrequency(440.0);
        EXPECT_EQ(osc.baseFrequency, 440.0);

        // Base 440, tuning 2.0 and bend 0.5 multiply to 440 x 2.0 x 0.5 = 440 Hz, so the reference
        // is simply retuned to 440.
        ReferenceGenerators reference(200.0);
        reference.setFrequency(440.0);
        for (int n = 0; n < 1000; ++n)
            ASSERT_EQ(osc.tick(), reference.tick(waveform, 0.5)) << "waveform " << waveform << ", sample " << n;
    }
}

TEST(Oscillator, RetuningBetweenTicksKeepsThePhaseAndTheBaseFrequency)
{
    VeOsc osc;
    ReferenceGenerators reference(200.0);
    for (int n = 0; n < 300; ++n)
        ASSERT_EQ(osc.tick(), reference.tick(2, 0.5));

    osc.tuning = 1.5;
    // Tuning 1.5 on the unchanged 200 Hz base sounds at 300 Hz, while baseFrequency keeps the
    // unscaled 200.
    osc.setFrequency(osc.baseFrequency);
    EXPECT_EQ(osc.baseFrequency, 200.0);
    reference.setFrequency(300.0);
    for (int n = 0; n < 300; ++n)
        ASSERT_EQ(osc.tick(), reference.tick(2, 0.5)) << "sample " << n << " after the retune";

    osc.waveform = 1;
    EXPECT_EQ(osc.tick(), reference.tick(1, 0.5)) << "the sine was retuned too, from its phase 0";
    EXPECT_EQ(sineCrossingsPerSecond(osc), 300);
}

TEST(Oscillator, NonPositiveFrequencyWarnsTwiceAndOnlyTheSineFollows)
{
    struct Case
    {
        double base;
        double tuning;
        std::string printed;
    };
    // Each case multiplies to a non-positive sounding frequency: 0 x 1.0 = 0, -55 x 0.5 = -27.5
    // and 100 x -1.0 = -100. The printed text is that product as it appears in STK's warning.
    const Case cases[] = {{0.0, 1.0, "0"}, {-55.0, 0.5, "-27.5"}, {100.0, -1.0, "-100"}};

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.printed);
        VeOsc osc;
        ReferenceGenerators reference(200.0);
        for (int n = 0; n < 100; ++n)
            ASSERT_EQ(osc.tick(), reference.tick(2, 0.5));

        osc.tuning = c.tuning;
        testing::internal::CaptureStderr();
        osc.setFrequency(c.base);
        const std::string warnings = testing::internal::GetCapturedStderr();

        // BlitSaw and BlitSquare each print one warning and keep their 200 Hz, while SineWave
        // accepts the new value; that is why only the sine changes below.
        EXPECT_EQ(warnings, "\nBlitSaw::setFrequency: argument (" + c.printed + ") must be positive!\n\n"
                            "\nBlitSquare::setFrequency: argument (" + c.printed + ") must be positive!\n\n");
        EXPECT_EQ(osc.baseFrequency, c.base);

        // The sawtooth keeps its 200 Hz and its phase.
        for (int n = 0; n < 200; ++n)
            ASSERT_EQ(osc.tick(), reference.tick(2, 0.5));
        // The sine takes the new increment: it stands still at 0 Hz and runs backwards below.
        reference.sine.setFrequency(c.base * c.tuning);
        osc.waveform = 1;
        for (int n = 0; n < 200; ++n)
            ASSERT_EQ(osc.tick(), reference.tick(1, 0.5));
    }
}

// After 37 ticks at 200 Hz the sine is away from zero. At 0 Hz its increment is zero, so each
// later tick repeats that same nonzero sample.
TEST(Oscillator, ZeroFrequencyHoldsTheSineStill)
{
    VeOsc osc;
    osc.waveform = 1;
    for (int n = 0; n < 37; ++n)
        osc.tick();
    testing::internal::CaptureStderr();
    osc.setFrequency(0.0);
    testing::internal::GetCapturedStderr();
    const double held = osc.tick();
    EXPECT_NE(held, 0.0);
    for (int n = 0; n < 100; ++n)
        ASSERT_EQ(osc.tick(), held);
}

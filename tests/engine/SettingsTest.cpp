/*
 * Each VeSynth setter is tested by building STK reference objects by hand with the settings that
 * call should give, then comparing them with the engine's objects sample for sample. The reverb
 * setters, oscillator tuning, LFO frequency and harmonic count are covered this way, along with
 * the index bounds. Every case starts from a fresh engine, so construction defaults form the
 * baseline.
 */
#include "EngineTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

TEST(Settings, SetReverbTypeStoresAnyIntAndClearsAllFourReverbsEvenForTheSameType)
{
    // These values include the construction default 2 and the values 7 and -1, so the stored type
    // is never range-checked and the clear happens even when the type does not change.
    for (int type : {2, 0, 1, 3, 7, -1})
    {
        SCOPED_TRACE(type);
        VeSynth synth;
        fillReverbs(synth);
        synth.setReverbType(type);
        EXPECT_EQ(synth.reverbType, type);
        EXPECT_EQ(reverbsStillSounding(synth), "");
    }
}

TEST(Settings, SetReverbSizeSetsDecaysAndFreeverbRoomWithoutClearing)
{
    // The middle value is 3.1f widened to double, so it is not exactly 3.1. At 10.1 the room size
    // becomes 10.1/20+0.5 = 1.005.
    for (double size : {0.1, static_cast<double>(3.1f), 10.1})
    {
        SCOPED_TRACE(size);
        VeSynth synth;
        stk::PRCRev prc;
        stk::JCRev jc;
        stk::NRev n;
        stk::FreeVerb free;
        // This is the mapping the setter must apply: PRCRev gets size/9, JCRev and NRev get the
        // size itself, and FreeVerb gets room size/20+0.5 with damping 0.75. At size 0.1 that is a
        // PRCRev decay of about 0.0111 s and a room of 0.505.
        prc.setT60(size / 9);
        jc.setT60(size);
        n.setT60(size);
        free.setEffectMix(1.0);
        free.setRoomSize(size / 20 + 0.5);
        free.setDamping(0.75);

        // An impulse enters before the call and its tail continues through it.
        EXPECT_EQ(synth.prcRev.tick(1.0), prc.tick(1.0));
        EXPECT_EQ(synth.jcRev.tick(1.0), jc.tick(1.0));
        EXPECT_EQ(synth.nRev.tick(1.0), n.tick(1.0));
        EXPECT_EQ(synth.freeVerb.tick(1.0, 0.0), free.tick(1.0, 0.0));
        // The references are never cleared, so 30000 matching samples show that setReverbSize
        // keeps each reverb's tail instead of resetting it.
        synth.setReverbSize(size);
        for (int i = 0; i < 30000; ++i)
        {
            ASSERT_EQ(synth.prcRev.tick(0.0), prc.tick(0.0)) << "sample " << i;
            ASSERT_EQ(synth.jcRev.tick(0.0), jc.tick(0.0)) << "sample " << i;
            ASSERT_EQ(synth.nRev.tick(0.0), n.tick(0.0)) << "sample " << i;
            ASSERT_EQ(synth.freeVerb.tick(0.0, 0.0), free.tick(0.0, 0.0)) << "sample " << i;
        }
        EXPECT_NEAR(synth.freeVerb.getRoomSize(), size / 20 + 0.5, 1e-12);
        EXPECT_NEAR(synth.freeVerb.getDamping(), 0.75, 1e-12);
        // Even at a room size of 1.005 this value stays below 1: 1.005*0.28+0.7 = 0.9814.
        EXPECT_LT(synth.freeVerb.getRoomSize() * 0.28 + 0.7, 1.0);
    }
}

TEST(Settings, NonPositiveReverbSizeWarnsThreeTimesAndStillSetsTheRoom)
{
    VeSynth synth;
    // Capture starts after construction, so only the setter's own warnings are compared.
    testing::internal::CaptureStderr();
    synth.setReverbSize(0.0);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warnings, "\nPRCRev::setT60: argument (0) must be positive!\n\n"
                        "\nJCRev::setT60: argument (0) must be positive!\n\n"
                        "\nNRev::setT60: argument (0) must be positive!\n\n");
    // A size of 0 still reaches FreeVerb as 0/20+0.5 = 0.5.
    EXPECT_NEAR(synth.freeVerb.getRoomSize(), 0.5, 1e-12);

    // The decays stay at their 5-second construction value.
    stk::JCRev jc;
    jc.setT60(5.0);
    for (int i = 0; i < 5000; ++i)
        ASSERT_EQ(synth.jcRev.tick(i == 0 ? 1.0 : 0.0), jc.tick(i == 0 ? 1.0 : 0.0));
}

// Twin engines: one retuned through setOscTuning, the other by setting the tuning and the generators by
// hand to the frequencies that tuning should give. They must stay identical sample for sample: the voice
// that sounds at the call, the voice released before it and still ringing out, and a voice that is free
// at the call and takes a note after it.
TEST(Settings, SetOscTuningMovesOneOscillatorOfEveryVoiceAtOnceWithoutPhaseReset)
{
    VeSynth tuned, byHand;
    for (VeSynth* synth : {&tuned, &byHand})
    {
        for (VeVoice* voice : synth->voices)
        {
            // A one-second release keeps voice 2 audible through the 5000 samples that follow the
            // tuning call.
            voice->envelope.setReleaseTime(1.0);
            for (VeOsc* osc : voice->oscillators)
                osc->waveform = 1; // sines: every generator's phase shows in the output
        }
        // Both engines get identical note and tick histories, so any difference after the call
        // comes from the setter alone.
        synth->noteOn(81, 127); // voice 1
        synth->noteOn(69, 127); // voice 2
        for (int n = 0; n < 1000; ++n)
            synth->tick();
        synth->noteOff(69);
        for (int n = 0; n < 100; ++n)
            synth->tick();
    }

    // The hand-tuned twin only changes frequencies and never resets phase, so matching output
    // shows setOscTuning leaves each generator's phase alone.
    tuned.setOscTuning(1, 2.0);
    for (VeVoice* voice : byHand.voices)
    {
        VeOsc& osc = *voice->oscillators.at(1);
        osc.tuning = 2.0;
        const double f = 2.0 * osc.baseFrequency; // 880 Hz, 440 Hz for the released voice, 400 Hz for the rest
        osc.sine.setFrequency(f);
        osc.saw.setFrequency(f);
        osc.square.setFrequency(f);
    }
    for (int n = 0; n < 5000; ++n)
        ASSERT_EQ(tuned.tick(), byHand.tick()) << "sample " << n;

    // The new note on voice 3 must pick up the tuning factor already stored in oscillator 1.
    for (VeSynth* synth : {&tuned, &byHand})
        synth->noteOn(57, 127); // voice 3
    for (int n = 0; n < 5000; ++n)
        ASSERT_EQ(tuned.tick(), byHand.tick()) << "sample " << n << " of the note started after the call";

    // Each entry is indexed by voice. Voice 0 and voices 4 to 7 never played, so they keep the 200
    // Hz default; voices 1 to 3 hold their notes' base frequencies.
    const double bases[] = {200.0, 440.0, 220.0, 110.0, 200.0, 200.0, 200.0, 200.0};
    for (int i = 0; i < tuned.nVoices; ++i)
    {
        SCOPED_TRACE(i);
        const VeVoice& voice = *tuned.voices.at(i);
        for (int j = 0; j < 3; ++j)
        {
            EXPECT_EQ(voice.oscillators.at(j)->tuning, j == 1 ? 2.0 : 1.0);
            EXPECT_EQ(voice.oscillators.at(j)->baseFrequency, bases[i]);
        }
        // Only oscillator 1 runs at twice the base, within 1 Hz; oscillators 0 and 2 keep the base
        // frequency.
        EXPECT_NEAR(sineCrossingsPerSecond(*voice.oscillators.at(0)), bases[i], 1.0);
        EXPECT_NEAR(sineCrossingsPerSecond(*voice.oscillators.at(1)), 2.0 * bases[i], 1.0);
        EXPECT_NEAR(sineCrossingsPerSecond(*voice.oscillators.at(2)), bases[i], 1.0);
    }
    // Oscillator tuning leaves the LFOs alone.
    EXPECT_EQ(tuned.lfos.at(0)->tuning, 1.0);
}

// Oscillator indexes 0 to 2 and LFO indexes 0 to 1 are valid. Calls that fail must leave every
// tuning at 1.0.
TEST(Settings, OscillatorAndLfoNumbersAreBoundsTested)
{
    VeSynth synth;
    EXPECT_THROW(synth.setOscTuning(3, 1.0), std::out_of_range);
    EXPECT_THROW(synth.setOscTuning(-1, 1.0), std::out_of_range);
    EXPECT_THROW(synth.setLFOFrequency(2, 1.0), std::out_of_range);
    EXPECT_THROW(synth.setLFOFrequency(-1, 1.0), std::out_of_range);
    for (const VeVoice* voice : synth.voices)
        for (const VeOsc* osc : voice->oscillators)
            EXPECT_EQ(osc->tuning, 1.0);
}

TEST(Settings, SetLfoFrequencyChangesOnlyThatLfo)
{
    VeSynth synth;
    synth.setLFOFrequency(0, 8.0);
    EXPECT_EQ(synth.lfos.at(0)->baseFrequency, 8.0);
    // LFO 1 keeps its 6 Hz construction frequency.
    EXPECT_EQ(synth.lfos.at(1)->baseFrequency, 6.0);
    stk::SineWave at8, at6;
    at8.setFrequency(8.0);
    at6.setFrequency(6.0);
    // Both references start at phase zero, so this shows that setLFOFrequency changes the rate
    // without moving the phase.
    for (int n = 0; n < 10000; ++n)
    {
        ASSERT_EQ(synth.lfos.at(0)->tick(), at8.tick());
        ASSERT_EQ(synth.lfos.at(1)->tick(), at6.tick());
    }
}

// The band-limited generators get the count (and STK resets the sawtooth's integrator); sines and
// LFOs are left exactly as they were.
TEST(Settings, SetNHarmonicsReachesEveryBandLimitedGeneratorAndNothingElse)
{
    // The counts include 0, which is passed straight through to STK.
    for (int n : {0, 1, 5, 16})
    {
        SCOPED_TRACE(n);
        VeSynth synth;
        synth.noteOn(57, 100);
        for (int i = 0; i < 100; ++i)
            synth.tick();
        synth.setNHarmonics(n);

        // References with the same history: every voice sawtooth ticked 100 samples (voice 1's at the
        // note's 110 Hz), squares and sines never, LFO 0 100 samples.
        stk::BlitSaw saw, sawAtNote;
        stk::BlitSquare square, squareAtNote;
        stk::SineWave sine, sineAtNote, lfo;
        for (auto* generator : {&saw, &sawAtNote})
            generator->setFrequency(200.0);
        for (auto* generator : {&square, &squareAtNote})
            generator->setFrequency(200.0);
        // Voice 1 holds note 57, so its generators run at 110 Hz instead of the 200 Hz default.
        sawAtNote.setFrequency(110.0);
        squareAtNote.setFrequency(110.0);
        for (int i = 0; i < 100; ++i)
        {
            saw.tick();
            sawAtNote.tick();
        }
        // The harmonic count is set only after the 100 ticks, in the same order as in the engine,
        // so each reference carries the same history.
        saw.setHarmonics(static_cast<unsigned>(n));
        sawAtNote.setHarmonics(static_cast<unsigned>(n));
        square.setHarmonics(static_cast<unsigned>(n));
        squareAtNote.setHarmonics(static_cast<unsigned>(n));
        sine.setFrequency(200.0);
        sineAtNote.setFrequency(110.0);
        lfo.setFrequency(6.0);
        for (int i = 0; i < 100; ++i)
            lfo.tick();

        for (int i = 0; i < 2000; ++i)
        {
            const double expectedSaw = saw.tick(), expectedSquare = square.tick();
            const double expectedSawAtNote = sawAtNote.tick(), expectedSquareAtNote = squareAtNote.tick();
            const double expectedSine = sine.tick(), expectedSineAtNote = sineAtNote.tick();
            for (int v = 0; v < synth.nVoices; ++v)
                for (VeOsc* osc : synth.voices.at(v)->oscillators)
                {
                    // Voice 1 is compared against the 110 Hz references; every other voice is
                    // compared against the 200 Hz ones.
                    ASSERT_EQ(osc->saw.tick(), v == 1 ? expectedSawAtNote : expectedSaw) << "voice " << v;
                    ASSERT_EQ(osc->square.tick(), v == 1 ? expectedSquareAtNote : expectedSquare) << "voice " << v;
                    ASSERT_EQ(osc->sine.tick(), v == 1 ? expectedSineAtNote : expectedSine) << "voice " << v;
                }
            const double expectedLfo = lfo.tick();
            // setNHarmonics leaves the LFO sine alone, so it simply continues after its 100
            // earlier ticks.
            ASSERT_EQ(synth.lfos.at(0)->sine.tick(), expectedLfo);
        }
    }
}

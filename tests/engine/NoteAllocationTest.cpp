#include "EngineTestSupport.h"

#include <gtest/gtest.h>
#include <stk/ADSR.h>

namespace
{
std::vector<int> notesOf(const VeSynth& synth)
{
    std::vector<int> notes;
    for (const VeVoice* voice : synth.voices)
        notes.push_back(voice->note);
    return notes;
}

/** Renders `samples` samples in three parts with the filter and the tremolo half wet, so that their
    memory and phase are heard. In each part the three oscillators of a voice play three different
    generators, so every generator advances, and each oscillator ends on another one. */
void playEveryGenerator(VeSynth& synth, int samples)
{
    synth.filterMix = 0.5;
    synth.tremeloMix = 0.5;
    for (int part = 0; part < 3; ++part)
    {
        for (VeVoice* voice : synth.voices)
            for (int j = 0; j < voice->nOscillators; ++j)
                voice->oscillators.at(j)->waveform = (j + part) % 3 + 1;
        for (int n = 0; n < samples / 3; ++n)
            synth.tick();
    }
}

/** A release taken by hand: what noteOff and allNotesOff do to one voice. */
void releaseByHand(VeVoice& voice)
{
    voice.note = -1;
    voice.envelope.keyOff();
}

/** Twin engines with the same history go on identically: in the render (voices, filter, echoes,
    reverb, tremolo) and in every generator of every voice, whether the render plays it or not. */
void expectTheSameFromHereOn(VeSynth& engine, VeSynth& twin)
{
    for (int n = 0; n < 4000; ++n)
        ASSERT_EQ(engine.tick(), twin.tick()) << "sample " << n;
    for (int v = 0; v < engine.nVoices; ++v)
        for (int j = 0; j < 3; ++j)
        {
            VeOsc& osc = *engine.voices.at(v)->oscillators.at(j);
            VeOsc& other = *twin.voices.at(v)->oscillators.at(j);
            for (int n = 0; n < 200; ++n)
            {
                ASSERT_EQ(osc.saw.tick(), other.saw.tick()) << "voice " << v << ", oscillator " << j;
                ASSERT_EQ(osc.square.tick(), other.square.tick()) << "voice " << v << ", oscillator " << j;
                ASSERT_EQ(osc.sine.tick(), other.sine.tick()) << "voice " << v << ", oscillator " << j;
            }
        }
}
} // namespace

TEST(NoteAllocation, FreshEngineTakesVoicesOneToSevenThenZeroAndDropsTheNinthNote)
{
    VeSynth synth;
    const int expectedVoice[] = {1, 2, 3, 4, 5, 6, 7, 0};
    for (int k = 0; k < 8; ++k)
    {
        synth.noteOn(60 + k, 100 + k);
        const int v = expectedVoice[k];
        EXPECT_EQ(synth.currentVoice, v);
        EXPECT_EQ(synth.voices.at(v)->note, 60 + k);
        EXPECT_EQ(synth.voices.at(v)->velocity, 100 + k);
        EXPECT_EQ(synth.voices.at(v)->envelope.getState(), stk::ADSR::ATTACK);
    }

    const std::vector<int> before = notesOf(synth);
    synth.noteOn(90, 127);
    EXPECT_EQ(notesOf(synth), before) << "no voice is stolen";
    EXPECT_EQ(synth.currentVoice, 4) << "11 tests and one more step: 12 places from voice 0";
}

TEST(NoteAllocation, DroppedNoteMovesCurrentVoiceByFourAndTheNextSearchStartsAfterIt)
{
    for (int c = 0; c < 8; ++c)
    {
        SCOPED_TRACE(c);
        VeSynth synth;
        for (int k = 0; k < 8; ++k)
            synth.noteOn(40 + k, 100);
        synth.currentVoice = c;
        const std::vector<int> before = notesOf(synth);

        synth.noteOn(99, 100);
        EXPECT_EQ(notesOf(synth), before);
        EXPECT_EQ(synth.currentVoice, (c + 4) % 8);

        // Free two voices: the search from (c + 5) takes (c + 5) first, then skips busy ones.
        const int first = (c + 5) % 8, second = (c + 7) % 8;
        synth.noteOff(synth.voices.at(first)->note);
        synth.noteOff(synth.voices.at(second)->note);
        synth.noteOn(100, 50);
        EXPECT_EQ(synth.currentVoice, first);
        EXPECT_EQ(synth.voices.at(first)->note, 100);
        synth.noteOn(101, 50);
        EXPECT_EQ(synth.currentVoice, second);
        EXPECT_EQ(synth.voices.at(second)->note, 101);
    }
}

// The twin releases the two voices by hand; from then on both engines must sound alike, so noteOff
// touches neither the filter's memory nor any oscillator's phase.
TEST(NoteAllocation, TheSameNoteTwiceSoundsOnTwoVoicesAndOneNoteOffReleasesBoth)
{
    VeSynth synth, twin;
    for (VeSynth* engine : {&synth, &twin})
    {
        engine->noteOn(64, 90);
        engine->noteOn(64, 91);
        engine->noteOn(67, 92);
        playEveryGenerator(*engine, 300); // still within the attack
    }
    EXPECT_EQ(notesOf(synth), (std::vector<int>{-1, 64, 64, 67, -1, -1, -1, -1}));

    synth.noteOff(65); // not sounding: nothing changes
    EXPECT_EQ(notesOf(synth), (std::vector<int>{-1, 64, 64, 67, -1, -1, -1, -1}));
    EXPECT_EQ(synth.currentVoice, 3);

    synth.noteOff(64);
    EXPECT_EQ(notesOf(synth), (std::vector<int>{-1, -1, -1, 67, -1, -1, -1, -1}));
    for (int v : {1, 2})
    {
        EXPECT_EQ(synth.voices.at(v)->envelope.getState(), stk::ADSR::RELEASE);
        EXPECT_EQ(synth.voices.at(v)->velocity, 89 + v) << "velocity is left as it was";
        releaseByHand(*twin.voices.at(v));
    }
    EXPECT_EQ(synth.voices.at(3)->envelope.getState(), stk::ADSR::ATTACK);
    EXPECT_EQ(synth.currentVoice, 3);
    expectTheSameFromHereOn(synth, twin);
}

TEST(NoteAllocation, NoteFrequencyIsEqualTemperedFromNote81At440HzRoundedToFloat)
{
    struct Case
    {
        int note;
        double frequency;
    };
    const Case cases[] = {
        {81, 440.0}, {69, 220.0}, {60, 130.8127899169922}, {93, 880.0}, {0, static_cast<float>(4.0878997)}};

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.note);
        VeSynth synth;
        synth.noteOn(c.note, 100);
        VeVoice& voice = *synth.voices.at(1);
        for (VeOsc* osc : voice.oscillators)
            EXPECT_EQ(osc->baseFrequency, c.frequency);
        EXPECT_EQ(c.frequency, static_cast<double>(static_cast<float>(c.frequency)));
        // The generators sound at it too.
        EXPECT_NEAR(sineCrossingsPerSecond(*voice.oscillators.at(2)), c.frequency, 1.0);
    }
}

TEST(NoteAllocation, NoteOnKeepsTuningAndBendSoAnOffCentreWheelSoundsAtOnce)
{
    VeSynth synth;
    VeOsc& osc = *synth.voices.at(1)->oscillators.at(0);
    osc.pitchBend = 0.5;
    osc.tuning = 1.5;
    synth.noteOn(81, 100);
    EXPECT_EQ(osc.baseFrequency, 440.0);
    EXPECT_EQ(osc.pitchBend, 0.5);
    EXPECT_EQ(osc.tuning, 1.5);
    EXPECT_NEAR(sineCrossingsPerSecond(osc), 330.0, 1.0);
}

TEST(NoteAllocation, VelocityIsStoredUnchanged)
{
    for (int velocity : {0, 1, 127, 200, -7})
    {
        VeSynth synth;
        synth.noteOn(60, velocity);
        EXPECT_EQ(synth.voices.at(1)->velocity, velocity);
    }
}

TEST(NoteAllocation, AVoiceTakenOverWhileReleasingContinuesFromItsLevel)
{
    VeSynth synth;
    synth.noteOn(60, 100);
    VeVoice& voice = *synth.voices.at(1);
    for (int n = 0; n < 20000; ++n)
        synth.tick();
    ASSERT_EQ(voice.envelope.lastOut(), 0.75);
    synth.noteOff(60);
    for (int n = 0; n < 150; ++n)
        synth.tick();
    const double level = voice.envelope.lastOut();
    ASSERT_GT(level, 0.2);
    ASSERT_LT(level, 0.6);

    synth.currentVoice = 0;
    synth.noteOn(72, 100);
    ASSERT_EQ(voice.note, 72);
    synth.tick();
    EXPECT_GT(voice.envelope.lastOut(), level);
    EXPECT_LT(voice.envelope.lastOut(), level + 0.01) << "the attack starts from the level reached";
}

// The twin is released by hand; from then on both engines must sound alike, so allNotesOff touches
// neither the echoes nor the filter's memory nor any oscillator's phase.
TEST(NoteAllocation, AllNotesOffReleasesEveryVoiceAndEmptiesTheReverbsButNotTheEchoes)
{
    VeSynth synth, twin;
    for (VeSynth* engine : {&synth, &twin})
    {
        for (int k = 0; k < 5; ++k)
            engine->noteOn(50 + k, 100);
        engine->echoes[0].setDelay(3000);
        engine->delayMix = 1.0;
        playEveryGenerator(*engine, 2000);
    }
    fillReverbs(synth);
    const int current = synth.currentVoice;
    const double lfoBase = synth.lfos.at(0)->baseFrequency;

    synth.allNotesOff();
    EXPECT_EQ(notesOf(synth), std::vector<int>(8, -1));
    for (const VeVoice* voice : synth.voices)
        EXPECT_EQ(voice->envelope.getState(), stk::ADSR::RELEASE);
    EXPECT_EQ(synth.currentVoice, current);
    EXPECT_EQ(synth.lfos.at(0)->baseFrequency, lfoBase);
    EXPECT_EQ(reverbsStillSounding(synth), "");

    // Unit 0 still returns, 3000 samples late, what entered it before the call.
    bool repeats = false;
    for (int n = 0; n < 2500; ++n)
    {
        const bool heard = synth.echoes[0].tick(0.0) != 0.0;
        repeats = repeats || heard;
        twin.echoes[0].tick(0.0);
    }
    EXPECT_TRUE(repeats);

    for (VeVoice* voice : twin.voices)
        releaseByHand(*voice);
    // The reverbs were checked above; unheard from here on, they cannot tell the twins apart.
    synth.reverbMix = twin.reverbMix = 0.0;
    expectTheSameFromHereOn(synth, twin);
}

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

TEST(NoteAllocation, TheSameNoteTwiceSoundsOnTwoVoicesAndOneNoteOffReleasesBoth)
{
    VeSynth synth;
    synth.noteOn(64, 90);
    synth.noteOn(64, 91);
    synth.noteOn(67, 92);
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
    }
    EXPECT_EQ(synth.voices.at(3)->envelope.getState(), stk::ADSR::ATTACK);
    EXPECT_EQ(synth.currentVoice, 3);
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

TEST(NoteAllocation, AllNotesOffReleasesEveryVoiceAndEmptiesTheReverbsButNotTheEchoes)
{
    VeSynth synth;
    for (int k = 0; k < 5; ++k)
        synth.noteOn(50 + k, 100);
    synth.echoes[0].setDelay(3000);
    synth.delayMix = 1.0;
    for (int n = 0; n < 2000; ++n)
        synth.tick();
    // Fill every reverb, not only the selected one.
    for (int n = 0; n < 500; ++n)
    {
        synth.prcRev.tick(0.3);
        synth.jcRev.tick(0.3);
        synth.freeVerb.tick(0.3, 0.0);
    }
    const int current = synth.currentVoice;
    const double lfoBase = synth.lfos.at(0)->baseFrequency;

    synth.allNotesOff();
    EXPECT_EQ(notesOf(synth), std::vector<int>(8, -1));
    for (const VeVoice* voice : synth.voices)
        EXPECT_EQ(voice->envelope.getState(), stk::ADSR::RELEASE);
    EXPECT_EQ(synth.currentVoice, current);
    EXPECT_EQ(synth.lfos.at(0)->baseFrequency, lfoBase);
    EXPECT_EQ(synth.prcRev.tick(0.0), 0.0);
    EXPECT_EQ(synth.jcRev.tick(0.0), 0.0);
    EXPECT_EQ(synth.nRev.tick(0.0), 0.0);
    EXPECT_EQ(synth.freeVerb.tick(0.0, 0.0), 0.0);

    // Unit 0 still returns, 3000 samples late, what entered it before the call.
    bool repeats = false;
    for (int n = 0; n < 2500; ++n)
        repeats = repeats || synth.echoes[0].tick(0.0) != 0.0;
    EXPECT_TRUE(repeats);
}

/*
 * These tests check a newly built VeSynth's structure: its console output, its default fields, its
 * distinct voices, oscillators and LFOs, and each STK object's construction settings. They also
 * check the echo delay lengths, registration on STK's rate-change alert list, and the structure
 * mutex held while an engine is built or destroyed. STK objects are checked against hand-built
 * references fed the same impulse.
 */
#include "EngineTestSupport.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <stk/ADSR.h>
#include <string>
#include <thread>

namespace
{
// STK's list of objects alerted on a rate change is private. An explicit instantiation may name a
// private member, which lets this one test read the list's size.
std::vector<stk::Stk*>* stkAlertList();
template <std::vector<stk::Stk*>* List>
struct StkAlertListAccess
{
    friend std::vector<stk::Stk*>* stkAlertList() { return List; }
};
// Instantiating the template with &stk::Stk::alertList_ defines stkAlertList() so that it returns
// the address of that static list.
template struct StkAlertListAccess<&stk::Stk::alertList_>;
} // namespace

TEST(Structure, BuildingAnEngineWritesOneLineToStandardOutputAndNothingToStandardError)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
        VeSynth first;
        VeSynth second;
    }
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    // Two engines are built, so the expected output is exactly two identical lines.
    EXPECT_EQ(out, "VeSynth inbound with 8 voices\nVeSynth inbound with 8 voices\n");
    EXPECT_EQ(err, "");
}

TEST(Structure, FieldsAfterConstruction)
{
    VeSynth synth;
    EXPECT_EQ(synth.nVoices, 8);
    EXPECT_EQ(synth.nLFOs, 2);
    EXPECT_EQ(synth.currentVoice, 0);
    EXPECT_EQ(synth.reverbType, 2);
    EXPECT_EQ(synth.filterMix, 0.0);
    EXPECT_EQ(synth.reverbMix, 0.2);
    EXPECT_EQ(synth.delayMix, 0.01);
    EXPECT_EQ(synth.delayFeedback, 0.8);
    EXPECT_EQ(synth.tremeloMix, 0.0);

    std::set<const void*> distinct;
    ASSERT_EQ(synth.voices.size(), 8u);
    for (VeVoice* voice : synth.voices)
    {
        ASSERT_NE(voice, nullptr);
        distinct.insert(voice);
        EXPECT_EQ(voice->note, -1);
        EXPECT_EQ(voice->velocity, 0);
        EXPECT_EQ(voice->envelope.getState(), stk::ADSR::IDLE);
        EXPECT_EQ(voice->envelope.lastOut(), 0.0);
        EXPECT_EQ(voice->nOscillators, 3);
        ASSERT_EQ(voice->oscillators.size(), 3u);
        for (VeOsc* osc : voice->oscillators)
        {
            ASSERT_NE(osc, nullptr);
            distinct.insert(osc);
            EXPECT_EQ(osc->waveform, 2);
            EXPECT_EQ(osc->volume, 0.5);
            EXPECT_EQ(osc->tuning, 1.0);
            EXPECT_EQ(osc->pitchBend, 1.0);
            EXPECT_EQ(osc->baseFrequency, 200.0);
        }
    }
    ASSERT_EQ(synth.lfos.size(), 2u);
    for (VeOsc* lfo : synth.lfos)
    {
        ASSERT_NE(lfo, nullptr);
        distinct.insert(lfo);
        EXPECT_EQ(lfo->waveform, 1);
        EXPECT_EQ(lfo->volume, 1.0);
        EXPECT_EQ(lfo->baseFrequency, 6.0);
    }
    // The engine holds 8 voices, 8×3 = 24 oscillators and 2 LFOs, so 34 distinct pointers show
    // that no object is shared.
    EXPECT_EQ(distinct.size(), 8u + 24u + 2u);
}

// Each STK object of a new engine behaves exactly like one built by hand with the settings of
// the engine's construction, fed the same impulse.
TEST(Structure, StkObjectsCarryTheirConstructionSettings)
{
    VeSynth synth;
    stk::BiQuad filter;
    // The reference filter is a resonance at 440 Hz with radius 0.98, gain-normalized.
    filter.setResonance(440.0, 0.98, true);
    stk::PRCRev prc;
    prc.setT60(5.0);
    stk::JCRev jc;
    jc.setT60(5.0);
    stk::NRev n;
    n.setT60(5.0);
    stk::FreeVerb free;
    free.setEffectMix(1.0);
    free.setRoomSize(0.9);
    free.setDamping(0.5);

    struct Pair
    {
        const char* name;
        std::function<double(double)> engine, reference;
    };
    const Pair pairs[] = {
        {"filter", [&](double x) { return synth.filter.tick(x); }, [&](double x) { return filter.tick(x); }},
        {"prcRev", [&](double x) { return synth.prcRev.tick(x); }, [&](double x) { return prc.tick(x); }},
        {"jcRev", [&](double x) { return synth.jcRev.tick(x); }, [&](double x) { return jc.tick(x); }},
        {"nRev", [&](double x) { return synth.nRev.tick(x); }, [&](double x) { return n.tick(x); }},
        {"freeVerb", [&](double x) { return synth.freeVerb.tick(x, 0.0); }, [&](double x) { return free.tick(x, 0.0); }},
    };
    for (const Pair& pair : pairs)
        for (int i = 0; i < 20000; ++i)
        {
            // A single unit impulse followed by 19999 zeros exposes each object's full response.
            const double x = i == 0 ? 1.0 : 0.0;
            ASSERT_EQ(pair.engine(x), pair.reference(x)) << pair.name << ", sample " << i;
        }

    for (VeVoice* voice : synth.voices)
    {
        stk::ADSR reference;
        // This sets attack 0.008, decay 0.2, sustain level 0.75 and release 0.008. The key-off at
        // sample 9000 brings the release phase into the comparison.
        reference.setAllTimes(0.008, 0.2, 0.75, 0.008);
        voice->envelope.keyOn();
        reference.keyOn();
        for (int i = 0; i < 10000; ++i)
        {
            if (i == 9000)
            {
                voice->envelope.keyOff();
                reference.keyOff();
            }
            ASSERT_EQ(voice->envelope.tick(), reference.tick()) << "sample " << i;
        }
    }

    for (VeOsc* lfo : synth.lfos)
    {
        stk::SineWave reference;
        reference.setFrequency(6.0);
        for (int i = 0; i < 10000; ++i)
            ASSERT_EQ(lfo->tick(), reference.tick());
    }
}

// An impulse through one echo unit: half of it at once, the other half `delay` samples later.
static unsigned long echoDelay(stk::Echo& echo, unsigned long limit)
{
    // The function returns the index of the first nonzero output sample, or 0 if none appears
    // within limit.
    EXPECT_EQ(echo.tick(1.0), 0.5);
    for (unsigned long n = 1; n <= limit; ++n)
        if (const double out = echo.tick(0.0); out != 0.0)
        {
            EXPECT_EQ(out, 0.5);
            return n;
        }
    return 0;
}

TEST(Structure, EchoUnitsDelayByMultiplesOf11000AndHoldUpTo441000Samples)
{
    VeSynth synth;
    for (unsigned long k = 0; k < 4; ++k)
        EXPECT_EQ(echoDelay(synth.echoes[k], 50000), 11000 * (k + 1)) << "unit " << k;

    VeSynth longest;
    testing::internal::CaptureStderr();
    // A delay of 441000 is accepted. A delay of 441001 warns once, and unit 1 keeps its
    // 22000-sample delay.
    longest.echoes[0].setDelay(441000);
    longest.echoes[1].setDelay(441001);
    const std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ(warnings, "\nEcho::setDelay: parameter is greater than maximum delay length!\n\n");
    EXPECT_EQ(echoDelay(longest.echoes[0], 441001), 441000u);
    EXPECT_EQ(echoDelay(longest.echoes[1], 50000), 22000u);
}

TEST(Structure, AnEngineRegisters35ObjectsForRateAlertsAndRemovesThemAll)
{
    const std::size_t before = stkAlertList()->size();
    auto synth = std::make_unique<VeSynth>();
    // One filter, 8 envelopes, and 26 sines (8×3 voice oscillators plus 2 LFOs) add up to the 35
    // objects.
    EXPECT_EQ(stkAlertList()->size(), before + 1 + 8 + 26); // filter, envelopes, sine generators
    synth.reset();
    EXPECT_EQ(stkAlertList()->size(), before);
}

// Under AddressSanitizer a destroyed object left on STK's list is a use after free at the rate change.
TEST(Structure, RateChangeAfterAnEngineIsDestroyedReachesNoneOfItsObjects)
{
    RestoreSampleRate restore;
    // The survivor is built first, so the list holds its objects both before and after the other
    // engine's lifetime.
    auto survivor = std::make_unique<VeSynth>();
    {
        auto doomed = std::make_unique<VeSynth>();
        doomed->noteOn(60, 100);
        doomed->tick();
    }
    ASSERT_TRUE(VeRateGuard::setSampleRate(48000.0));

    // The survivor's objects were alerted: its LFO's sine still runs at 6 Hz at the new rate.
    stk::SineWave reference;
    reference.setFrequency(6.0);
    for (int i = 0; i < 5000; ++i)
        ASSERT_NEAR(survivor->lfos.at(0)->tick(), reference.tick(), 1e-9) << "sample " << i;
    // The rate goes back to 44100 here so that later tests see the usual rate.
    ASSERT_TRUE(VeRateGuard::setSampleRate(44100.0));
}

TEST(Structure, ConstructionAndDestructionHoldTheStructureMutex)
{
    std::unique_lock<std::mutex> held(VeRateGuard::structureMutex());
    std::atomic<bool> built{false};
    std::unique_ptr<VeSynth> synth;
    std::thread builder([&] {
        synth = std::make_unique<VeSynth>();
        built = true;
    });
    // Holding the mutex here keeps the constructor blocked, so after 100 ms the engine must still
    // be unbuilt.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(built.load());
    held.unlock();
    builder.join();
    ASSERT_TRUE(built.load());

    // Released at the end of the constructor.
    ASSERT_TRUE(held.try_lock());
    std::atomic<bool> destroyed{false};
    std::thread destroyer([&] {
        synth.reset();
        destroyed = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(destroyed.load());
    held.unlock();
    destroyer.join();
    EXPECT_TRUE(destroyed.load());
    // The destructor has released the mutex as well.
    EXPECT_TRUE(held.try_lock());
}

/*
 * Checks VeSynth::tick sample by sample against STK objects wired by hand, one stage at a time:
 * the voice sum with float velocity gain, the biquad filter, four echo units with feedback, the
 * selected reverb, and the tremolo from LFO 0. Each stage test zeroes the other mixes with
 * dryMixes and drives a voice held constant with constantVoice. The expected sample can then be
 * written as mix x stage(x) + (1 - mix) x x and compared exactly as a float. Further tests cover
 * silence from a fresh engine, release timing, a full-chain match with BareStkEngine, and
 * rendering without heap allocation.
 */
#include "AllocationCounter.h"
#include "BareStkEngine.h"
#include "EngineTestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

TEST(Render, FreshEngineRendersExactZerosWhateverItsMixesAndReverb)
{
    struct Case
    {
        int reverbType;
        double filterMix, delayMix, reverbMix, tremeloMix, lfoDepth;
        int waveform;
    };
    // The cases vary reverb type (including the out-of-range 7), every stage mix, LFO depth and
    // waveform. With no note sounding, each of 20000 samples must be exactly 0.0f, so no stage may
    // add noise or an offset of its own.
    const Case cases[] = {{2, 0.0, 0.01, 0.2, 0.25, 1.0, 2}, {0, 1.0, 1.0, 1.0, 1.0, 1.0, 3},
                          {1, 0.5, 0.5, 0.5, 0.5, 0.75, 1}, {3, 1.0, 1.0, 1.0, 1.0, 0.0, 2},
                          {7, 0.3, 0.9, 0.7, 1.0, 1.0, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.reverbType);
        VeSynth synth;
        synth.setReverbType(c.reverbType);
        synth.filterMix = c.filterMix;
        synth.delayMix = c.delayMix;
        synth.reverbMix = c.reverbMix;
        synth.tremeloMix = c.tremeloMix;
        synth.lfos.at(0)->volume = c.lfoDepth;
        for (VeVoice* voice : synth.voices)
            for (VeOsc* osc : voice->oscillators)
                osc->waveform = c.waveform;
        for (int n = 0; n < 20000; ++n)
            ASSERT_EQ(synth.tick(), 0.0f) << "sample " << n;
    }
}

// An impulse of 1.0 through the real wiring of VeSynth::tick: one voice held at 1.0 for one sample,
// delays d, 2d, 3d, 4d, delayMix 1 and every other mix 0. The echo units tick whatever delayMix: an
// impulse that enters while it is 0 still repeats once it is raised.
TEST(Render, EchoNetworkImpulseResponses)
{
    constexpr int d = 7;
    struct Case
    {
        double fb;
        double mixAtImpulse;
        std::map<int, float> repeats; // sample -> value; every other sample is 0
    };
    // Outputs are listed only at multiples of d, and with feedback 0 only samples 0 and d sound.
    // The fourth case matches the first except at sample 0: with mix 0 at the impulse it passes
    // dry as 1.0 instead of 2.0, yet the later repeats come out the same.
    const Case cases[] = {
        {1.0, 1.0, {{0, 2.0f}, {d, 0.75f}, {2 * d, 0.75f}, {3 * d, 0.5f}, {4 * d, 0.75f}, {5 * d, 0.25f}}},
        {0.5, 1.0, {{0, 0.96875f}, {d, 0.5625f}, {2 * d, 0.28125f}, {3 * d, 0.09375f}, {4 * d, 0.1875f}, {5 * d, 0.03125f}}},
        {0.0, 1.0, {{0, 0.5f}, {d, 0.5f}}},
        {1.0, 0.0, {{0, 1.0f}, {d, 0.75f}, {2 * d, 0.75f}, {3 * d, 0.5f}, {4 * d, 0.75f}, {5 * d, 0.25f}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.fb) + ", mix at the impulse " + std::to_string(c.mixAtImpulse));
        VeSynth synth;
        dryMixes(synth);
        synth.delayMix = c.mixAtImpulse;
        synth.delayFeedback = c.fb;
        for (unsigned long k = 0; k < 4; ++k)
            synth.echoes[k].setDelay(d * (k + 1));
        // Voice 3 at velocity 127 has gain (127 + 10) / 137 = 1 exactly. Setting its volume to 0
        // after the first tick turns it into a one-sample impulse.
        VeOsc& impulse = constantVoice(synth, 3, 1.0, 127);

        std::vector<float> out{synth.tick()};
        impulse.volume = 0.0;
        synth.delayMix = 1.0;
        for (int n = 1; n < 12 * d; ++n)
            out.push_back(synth.tick());

        for (int n = 0; n < static_cast<int>(out.size()); ++n)
        {
            const auto repeat = c.repeats.find(n);
            EXPECT_EQ(out[n], repeat == c.repeats.end() ? 0.0f : repeat->second) << "sample " << n;
        }
    }
}

// g = (velocity + 10) / 137 in float. Alone, a voice gives g; against a voice that holds minus the
// double quotient at gain 1 it gives the float's own rounding error, which a double gain would not.
TEST(Render, VelocityGainIsComputedInFloat)
{
    struct Case
    {
        int velocity;
        double approximately;
    };
    const Case cases[] = {{127, 1.0}, {126, 0.99270076}, {100, 0.80291969}, {0, 0.072992697}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.velocity);
        // For velocity 100, 110 / 137 rounded to float is about 0.80291969. The double quotient
        // differs from it in the low bits, and that difference is what the engine called against
        // gives out.
        const float g = static_cast<float>(c.velocity + 10) / 137.0f;
        const double exact = (c.velocity + 10) / 137.0;
        EXPECT_NEAR(g, c.approximately, 5e-9);

        VeSynth alone;
        dryMixes(alone);
        constantVoice(alone, 2, 1.0, c.velocity);
        EXPECT_EQ(alone.tick(), g);

        VeSynth against;
        dryMixes(against);
        constantVoice(against, 2, 1.0, c.velocity);
        // Voice 5 at velocity 127 has gain exactly 1, so it adds -exact and cancels all of voice
        // 2's output except the float rounding error.
        constantVoice(against, 5, -exact, 127);
        const float roundingError = static_cast<float>(static_cast<double>(g) - exact);
        EXPECT_EQ(against.tick(), roundingError);
        // Only 137 / 137 is exact in both float and double, so only velocity 127 leaves no error.
        EXPECT_EQ(roundingError == 0.0f, c.velocity == 127);
    }
}

TEST(Render, VoiceSumsItsOscillatorsTimesGainTimesEnvelope)
{
    VeSynth synth;
    dryMixes(synth);
    VeVoice& voice = *synth.voices.at(4);
    holdConstant(*voice.oscillators.at(0), 0.25);
    holdConstant(*voice.oscillators.at(1), 0.5);
    holdConstant(*voice.oscillators.at(2), -0.125);
    voice.velocity = 0;
    voice.envelope.setValue(0.5);
    // The oscillators sum to 0.25 + 0.5 - 0.125 = 0.625. Velocity 0 gives gain 10 / 137 in float,
    // and the envelope at 0.5 halves the product.
    const double g = static_cast<float>(10) / 137.0f;
    EXPECT_EQ(synth.tick(), static_cast<float>((0.625 * g) * 0.5));
}

// The filter ticks whatever filterMix: what it took in while the mix was 0 rings on once the mix is
// raised. Halfway through, the source stops and the mix takes its second value.
TEST(Render, FilterStageBlendsByFilterMix)
{
    const std::pair<double, double> mixes[] = {{0.0, 0.0}, {0.5, 0.5}, {1.0, 1.0}, {0.0, 1.0}};
    for (const auto& [before, after] : mixes)
    {
        SCOPED_TRACE(std::to_string(before) + " then " + std::to_string(after));
        VeSynth synth;
        dryMixes(synth);
        synth.filterMix = before;
        VeOsc& source = constantVoice(synth, 0, 1.0, 127);
        stk::BiQuad reference;
        // A resonance at 440 Hz with radius 0.98, normalized; the exact comparison below holds
        // only if VeSynth's filter uses these same settings.
        reference.setResonance(440.0, 0.98, true);
        for (int n = 0; n < 3000; ++n)
        {
            if (n == 1500)
            {
                source.volume = 0.0;
                synth.filterMix = after;
            }
            const double x = n < 1500 ? 1.0 : 0.0;
            const double mix = n < 1500 ? before : after;
            ASSERT_EQ(synth.tick(), static_cast<float>(mix * reference.tick(x) + (1 - mix) * x)) << "sample " << n;
        }
    }
}

// Types 0, 2 and 3 pick their reverb; every other code picks JC-Rev. Only that reverb ticks, whatever
// reverbMix: a tail built while the mix is 0 is heard once it is raised. Halfway through, the source
// stops and the mix takes its second value. Each reverb is fed the echo stage's output: with feedback 0
// that is echo unit 0 blended with its input by delayMix.
TEST(Render, ReverbTypeSelectsTheReverbAndEveryOtherCodeMeansJcRev)
{
    struct Case
    {
        int type;
        std::string heard;
    };
    const Case cases[] = {{0, "prc"}, {1, "jc"}, {2, "n"}, {3, "free"}, {4, "jc"}, {-1, "jc"}, {7, "jc"}};
    struct Mixes
    {
        double before, after, delay;
    };
    const Mixes mixes[] = {{1.0, 1.0, 0.0}, {0.25, 0.25, 0.0}, {0.0, 1.0, 0.0}, {1.0, 1.0, 1.0}, {0.25, 0.25, 0.6}};
    // Echo unit 0 gets a 300-sample delay. With feedback 0 the reverb's input z is unit 0's output
    // blended with the dry source by delayMix, which the stand-alone echo reproduces.
    constexpr unsigned long d = 300;
    for (const auto& [before, after, delayMix] : mixes)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::to_string(c.type) + " at mix " + std::to_string(before) + " then " +
                         std::to_string(after) + ", delay mix " + std::to_string(delayMix));
            VeSynth synth;
            dryMixes(synth);
            synth.reverbMix = before;
            synth.delayMix = delayMix;
            synth.delayFeedback = 0.0;
            for (unsigned long k = 0; k < 4; ++k)
                synth.echoes[k].setDelay(d * (k + 1));
            synth.setReverbType(c.type);
            VeOsc& source = constantVoice(synth, 6, 1.0, 127);
            stk::Echo echo;
            echo.setDelay(d);

            stk::PRCRev prc;
            stk::JCRev jc;
            stk::NRev n;
            stk::FreeVerb free;
            // The reference reverbs use T60 5 s, and FreeVerb uses mix 1.0, room 0.9 and damping
            // 0.5. Any difference from VeSynth's own settings would break the exact comparison.
            prc.setT60(5.0);
            jc.setT60(5.0);
            n.setT60(5.0);
            free.setEffectMix(1.0);
            free.setRoomSize(0.9);
            free.setDamping(0.5);
            const std::map<std::string, std::function<double(double)>> references = {
                {"prc", [&](double x) { return prc.tick(x); }},
                {"jc", [&](double x) { return jc.tick(x); }},
                {"n", [&](double x) { return n.tick(x); }},
                {"free", [&](double x) { return free.tick(x, 0.0); }}};
            const auto& reference = references.at(c.heard);
            for (int i = 0; i < 5000; ++i)
            {
                if (i == 2500)
                {
                    source.volume = 0.0;
                    synth.reverbMix = after;
                }
                const double x = i < 2500 ? 1.0 : 0.0;
                const double z = delayMix * echo.tick(x) + (1 - delayMix) * x;
                const double mix = i < 2500 ? before : after;
                ASSERT_EQ(synth.tick(), static_cast<float>(mix * reference(z) + (1 - mix) * z)) << "sample " << i;
            }

            // After the run only the selected reverb may have a nonzero last output, because the
            // other three were never ticked.
            const std::map<std::string, double> lastOut = {{"prc", synth.prcRev.lastOut()},
                                                           {"jc", synth.jcRev.lastOut()},
                                                           {"n", synth.nRev.lastOut()},
                                                           {"free", synth.freeVerb.lastOut()}};
            for (const auto& [name, value] : lastOut)
                EXPECT_EQ(value != 0.0, name == c.heard) << name;
        }
}

// After a type change every reverb is empty: with no more input the stage is silent at once, where an
// engine left alone keeps its tail.
TEST(Render, AfterAReverbTypeChangeTheNewReverbStartsFromSilence)
{
    const std::pair<int, int> changes[] = {{2, 1}, {2, 2}, {1, 0}, {0, 3}, {3, 7}};
    for (const auto& [from, to] : changes)
    {
        SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
        VeSynth changed, left;
        for (VeSynth* synth : {&changed, &left})
        {
            dryMixes(*synth);
            synth->reverbMix = 1.0;
            synth->setReverbType(from);
            synth->noteOn(60, 127);
            for (int n = 0; n < 3000; ++n)
                synth->tick();
            for (int n = 0; n < 300; ++n) // the others hold a tail too
            {
                synth->prcRev.tick(0.5);
                synth->jcRev.tick(0.5);
                synth->nRev.tick(0.5);
                synth->freeVerb.tick(0.5, 0.0);
            }
            // Silences every oscillator, so after the type change the only possible sound is a
            // reverb tail.
            for (VeVoice* voice : synth->voices)
                for (VeOsc* osc : voice->oscillators)
                    osc->waveform = 0;
        }
        // setReverbType has to empty the reverbs. Writing reverbType directly on left switches the
        // selection without emptying them, so left keeps the tail that changed must not have.
        changed.setReverbType(to);
        left.reverbType = to;

        bool leftHasTail = false;
        for (int n = 0; n < 5000; ++n)
        {
            ASSERT_EQ(changed.tick(), 0.0f) << "sample " << n;
            leftHasTail = leftHasTail || left.tick() != 0.0f;
        }
        EXPECT_TRUE(leftHasTail);
    }
}

// LFO 0 ticks whatever tremeloMix: raised halfway through, the mix brings in the LFO at the phase it
// has reached.
TEST(Render, TremoloSwingsTheStageByLfo0AndLfo1IsLeftToTheProcessor)
{
    struct Case
    {
        double mix, depth, laterMix;
    };
    // The last case raises the mix from 0 to 1 at sample 22000, which brings in LFO 0 at the phase
    // it reached while unheard.
    const Case cases[] = {{1.0, 1.0, 1.0}, {1.0, 0.0, 1.0}, {0.25, 0.75, 0.25}, {0.0, 1.0, 0.0}, {0.0, 1.0, 1.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.mix) + ", depth " + std::to_string(c.depth) + ", then " +
                     std::to_string(c.laterMix));
        VeSynth synth;
        dryMixes(synth);
        synth.tremeloMix = c.mix;
        synth.lfos.at(0)->volume = c.depth;
        constantVoice(synth, 1, 1.0, 127);
        stk::SineWave lfo;
        lfo.setFrequency(6.0);
        float low = 1.0f, high = 0.0f;
        for (int n = 0; n < 44100; ++n)
        {
            if (n == 22000)
                synth.tremeloMix = c.laterMix;
            const double mix = n < 22000 ? c.mix : c.laterMix;
            // The gain maps the LFO's swing of -depth to +depth onto 0.5 - depth/2 to 0.5 +
            // depth/2. At depth 1 it spans 0 to 1, and at depth 0 it stays at 0.5.
            const double trem = 0.5 * (lfo.tick() * c.depth) + 0.5;
            const float out = synth.tick();
            ASSERT_EQ(out, static_cast<float>(mix * (trem * 1.0) + (1 - mix) * 1.0)) << "sample " << n;
            low = std::min(low, out);
            high = std::max(high, out);
        }
        if (c.mix == 1.0 && c.laterMix == 1.0 && c.depth == 1.0)
        {
            EXPECT_LT(low, 1e-4);
            EXPECT_GT(high, 1 - 1e-4);
        }
        if (c.depth == 0.0)
        {
            EXPECT_EQ(low, 0.5f);
        }

        // The render never ticks LFO 1, so it must still match a fresh 6 Hz sine from its first
        // sample.
        stk::SineWave untouched;
        untouched.setFrequency(6.0);
        for (int n = 0; n < 100; ++n)
            ASSERT_EQ(synth.lfos.at(1)->tick(), untouched.tick());
    }
}

TEST(Render, AReleasedVoiceSoundsUntilItsEnvelopeReachesZero)
{
    VeSynth synth;
    dryMixes(synth);
    synth.noteOn(69, 100);
    for (int n = 0; n < 12000; ++n)
        synth.tick();
    synth.noteOff(69);
    ASSERT_EQ(synth.voices.at(1)->note, -1);
    const std::vector<float> out = render(synth, 2000);
    // An 8 ms release at 44100 is 352.8 samples, truncated to 352. Five samples either side of
    // that point are left unchecked.
    const int releaseSamples = static_cast<int>(0.008 * 44100); // 352.8
    for (int n = 0; n < releaseSamples - 5; ++n)
        ASSERT_NE(out[n], 0.0f) << "sample " << n;
    for (int n = releaseSamples + 5; n < 2000; ++n)
        ASSERT_EQ(out[n], 0.0f) << "sample " << n;
}

// The whole chain against the same STK objects wired by hand (tests/support/BareStkEngine.h).
TEST(Render, MatchesTheSameStkObjectsWiredByHand)
{
    // Default settings, and a busy set that moves many parameters away from them, are each applied
    // to both VeSynth and BareStkEngine. The two must then agree bit for bit, the pan LFO
    // included.
    BareStkSettings defaults;
    BareStkSettings busy;
    busy.nHarmonics = 7;
    busy.oscVolume = 0.3;
    busy.filterFrequency = 734.5;
    busy.filterRadius = 100.0f / 101.0f;
    busy.filterMix = 0.6;
    busy.delayBase = 441;
    busy.delayFeedback = 0.9;
    busy.delayMix = 0.7;
    busy.reverbSize = 0.1f;
    busy.reverbMix = 0.6;
    busy.tremoloRate = 13.0;
    busy.tremoloDepth = 1.0;
    busy.tremeloMix = 1.0;
    busy.panRate = 0.25;
    busy.attack = 0.05;
    busy.sustain = 0.33;

    for (const BareStkSettings* settings : {&defaults, &busy})
    {
        VeSynth synth;
        applyBareStkSettings(synth, *settings);
        BareStkEngine bare(*settings);
        for (int n = 0; n < 30000; ++n)
        {
            const float expected = bare.tick();
            ASSERT_EQ(synth.tick(), expected) << "sample " << n;
            ASSERT_EQ(synth.lfos.at(1)->tick(), bare.panValue) << "sample " << n;
        }
    }
}

TEST(Render, RenderingAndTheEngineOperationsAllocateNothing)
{
    VeSynth synth;
    applyBareStkSettings(synth, BareStkSettings());
    VeOsc& pan = *synth.lfos.at(1);
    double checksum = 0.0;
    std::size_t allocations;
    {
        // Counts allocations only inside this scope. The mid-run operations run when n % 2500 ==
        // 1000, that is at samples 1000, 3500, 6000 and 8500, so n / 2500 steps the reverb type
        // through 0 to 3.
        AllocationCounter counter;
        for (int n = 0; n < 10000; ++n)
        {
            checksum += synth.tick();
            checksum += pan.tick();
            if (n % 2500 == 1000)
            {
                synth.setReverbType(n / 2500);
                synth.setReverbSize(2.0);
                synth.setOscTuning(1, 1.5);
                synth.setLFOFrequency(0, 5.0);
                synth.setNHarmonics(4);
                synth.noteOff(60);
                synth.noteOn(61, 100);
                synth.noteOn(62, 100);
            }
        }
        synth.allNotesOff();
        allocations = counter.count();
    }
    EXPECT_EQ(allocations, 0u);
    // A nonzero checksum shows the run produced sound, so the zero allocation count does not come
    // from an idle engine.
    EXPECT_NE(checksum, 0.0);

    // The counter sees STK's buffers, which come from malloc rather than operator new.
    AllocationCounter counter;
    synth.echoes[0].setMaximumDelay(441001);
    EXPECT_GT(counter.count(), 0u);
}

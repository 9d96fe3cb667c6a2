/*
 * Checks that ParameterApplication turns parameter values into engine settings, and that each
 * conversion rounds as the plugin expects. A Rig holds a processor for the parameter state, an
 * engine and an application. Its constructor calls applyAll once; after that, set() writes real
 * parameter values and apply() runs applyChanges as the start of a block would. The helpers
 * compare the engine's STK objects with references built with the expected settings, by passing
 * both to sameOutput. Processor-level tests cover the same path through real blocks, a NaN sent by
 * a host, and changes of sample rate.
 */
#include "ParameterApplication.h"
#include "AllocationCounter.h"
#include "ParameterTable.h"
#include "PluginTestSupport.h"

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <stk/ADSR.h>

namespace
{
using Taps = std::array<unsigned long, 4>;

// Reads the four echo units in index order, each delay as ParameterApplication::echoDelay reports
// it.
Taps tapsOf(const VeSynth& synth)
{
    Taps taps{};
    for (std::size_t k = 0; k < 4; ++k)
        taps[k] = ParameterApplication::echoDelay(synth.echoes[k]);
    return taps;
}

// Echo k sits at k+1 times the base. For example, base 441 gives 441, 882, 1323, 1764, which are
// the taps for 10 ms at 44100 Hz.
Taps tapsFor(unsigned long base)
{
    return {base, 2 * base, 3 * base, 4 * base};
}

// The comparisons below tick copies, so that the engine's own objects keep their state.
bool filterIs(const stk::BiQuad& filter, double frequency, double radius)
{
    auto copy = filter;
    stk::BiQuad reference;
    // The reference is normalised (third argument true), so it matches only a filter set with the
    // same flag as well as the same frequency and radius.
    reference.setResonance(frequency, radius, true);
    return sameOutput([&](double x) { return copy.tick(x); }, [&](double x) { return reference.tick(x); });
}

bool envelopeIs(const stk::ADSR& envelope, double a, double d, double s, double r)
{
    auto copy = envelope;
    stk::ADSR reference;
    reference.setAllTimes(a, d, s, r);
    copy.keyOn();
    reference.keyOn();
    // Through attack and decay into sustain, then the release.
    for (int i = 0; i < 50000; ++i)
    {
        // Keying off both at sample 45000 leaves 5000 samples to compare the release. A different
        // attack, decay, sustain or release time shows as the first unequal tick.
        if (i == 45000)
        {
            copy.keyOff();
            reference.keyOff();
        }
        if (copy.tick() != reference.tick())
            return false;
    }
    return true;
}

// Every voice must match, and the first voice that differs ends the search. With no voices the
// result is true.
bool everyEnvelopeIs(const VeSynth& synth, double a, double d, double s, double r)
{
    for (auto* voice : synth.voices)
        if (!envelopeIs(voice->envelope, a, d, s, r))
            return false;
    return true;
}

/** Reverbs as STK builds them; their delay lengths follow the rate at which they were built. */
struct Reverbs
{
    stk::PRCRev prc;
    stk::JCRev jc;
    stk::NRev n;
    stk::FreeVerb free;
};

/** The three Schroeder reverbs and Freeverb as setReverbSize(size) leaves them. */
bool reverbSizeIs(const VeSynth& synth, double size, Reverbs references = {})
{
    auto prc = synth.prcRev;
    auto jc = synth.jcRev;
    auto n = synth.nRev;
    auto free = synth.freeVerb;
    auto& prcReference = references.prc;
    auto& jcReference = references.jc;
    auto& nReference = references.n;
    auto& freeReference = references.free;
    // The mapping the engine must follow. PRC gets a ninth of the size as T60, JC and N the full
    // size, and Freeverb runs fully wet with damping 0.75 and room size size/20 + 0.5. For the
    // default 3.1 this gives a PRC T60 of about 0.344 and a room size of 0.655.
    prcReference.setT60(size / 9);
    jcReference.setT60(size);
    nReference.setT60(size);
    freeReference.setEffectMix(1.0);
    freeReference.setRoomSize(size / 20 + 0.5);
    freeReference.setDamping(0.75);
    // The && chain stops at the first reverb that differs, so later ones are not ticked.
    return sameOutput([&](double x) { return prc.tick(x); },
                      [&](double x) { return prcReference.tick(x); }) &&
           sameOutput([&](double x) { return jc.tick(x); }, [&](double x) { return jcReference.tick(x); }) &&
           sameOutput([&](double x) { return n.tick(x); }, [&](double x) { return nReference.tick(x); }) &&
           sameOutput([&](double x) { return free.tick(x); },
                      [&](double x) { return freeReference.tick(x); });
}

/** Every voice oscillator's band-limited generators at 200 Hz with this harmonic setting. */
bool harmonicsAre(const VeSynth& synth, unsigned int n)
{
    // Each generator is copied and ticked 1000 times against 200 Hz references. A match therefore
    // also needs the engine's saw and square to sit at 200 Hz, as well as to have n harmonics.
    for (auto* voice : synth.voices)
        for (auto* oscillator : voice->oscillators)
        {
            auto saw = oscillator->saw;
            auto square = oscillator->square;
            stk::BlitSaw sawReference(200.0);
            stk::BlitSquare squareReference(200.0);
            sawReference.setHarmonics(n);
            squareReference.setHarmonics(n);
            for (int i = 0; i < 1000; ++i)
                if (saw.tick() != sawReference.tick() || square.tick() != squareReference.tick())
                    return false;
        }
    return true;
}

/** A parameter state, an engine and the application between them, with no render touching the engine. */
struct Rig
{
    // applyAll sets every target once, so the engine starts from the parameter defaults. apply()
    // later only passes on values that differ from what was applied last.
    Rig() { application.applyAll(processor.apvts, synth); }

    // setReal takes the real, unnormalised value of the parameter, such as 37 for a volume of 37
    // percent.
    void set(const char* id, float value) { setReal(processor, id, value); }
    void apply() { application.applyChanges(synth); }

    VessaSynthAudioProcessor processor; // owns the parameter state
    VeSynth synth;
    ParameterApplication application;
};

void expectDefaultResult(const VeSynth& synth)
{
    for (auto* voice : synth.voices)
        for (auto* oscillator : voice->oscillators)
        {
            EXPECT_EQ(oscillator->waveform, 2);
            EXPECT_EQ(oscillator->volume, 0.5);
            EXPECT_EQ(oscillator->tuning, 1.0);
        }
    EXPECT_TRUE(harmonicsAre(synth, 0));
    EXPECT_EQ(synth.filterMix, 0.0);
    EXPECT_EQ(synth.delayFeedback, 0.5);
    EXPECT_EQ(synth.delayMix, 0.1);
    EXPECT_EQ(synth.reverbMix, 0.25);
    EXPECT_EQ(synth.tremeloMix, 0.25);
    EXPECT_EQ(synth.reverbType, 1);
    // These are the taps for a 500 ms delay at 44100 Hz: 22050 samples and its multiples, as the
    // other-rate table below shows.
    EXPECT_EQ(tapsOf(synth), (Taps{22050, 44100, 66150, 88200}));
    EXPECT_EQ(synth.lfos.at(0)->baseFrequency, 8.0);
    EXPECT_EQ(synth.lfos.at(0)->volume, 0.75);
    EXPECT_EQ(synth.lfos.at(1)->baseFrequency, 3.0);
    EXPECT_EQ(synth.lfos.at(1)->volume, 0.75);
    // The radius is resonance/101 taken in float, widened to double. 90.0f / 101.0f gives
    // 0.8910890817642212.
    EXPECT_TRUE(filterIs(synth.filter, 500.0, 0.8910890817642212));
    // 3.1 stored as float and widened to double.
    EXPECT_TRUE(reverbSizeIs(synth, 3.0999999046325684));
    EXPECT_TRUE(everyEnvelopeIs(synth, 0.008, 0.2, 0.75, 0.008));
}
} // namespace

TEST(ParameterApplicationTest, ResultAtTheDefaults)
{
    Rig rig;
    expectDefaultResult(rig.synth);
    EXPECT_EQ(rig.application.f_A, 0.008);
    EXPECT_EQ(rig.application.f_D, 0.2);
    EXPECT_EQ(rig.application.f_S, 0.75);
    EXPECT_EQ(rig.application.f_R, 0.008);
    // g_volumeFloat is volume/200, as the volume rows show (100 gives 0.5, 74 gives 0.37). 0.375
    // is what a volume of 75 gives.
    EXPECT_EQ(rig.application.g_volumeFloat, 0.375);
    EXPECT_EQ(rig.application.g_stereoPan, 0.0);
    EXPECT_EQ(rig.application.g_sampleRecuder, 0);
}

// No block is rendered here, so the processor's constructor alone must have applied the defaults
// to its own engine.
TEST(ParameterApplicationTest, TheProcessorAppliesTheDefaultsToItsOwnEngine)
{
    VessaSynthAudioProcessor processor;
    expectDefaultResult(*processor.synth);
}

TEST(ParameterApplicationTest, EachRowConvertsAndReachesItsTarget)
{
    using Check = std::function<void(Rig&)>;
    struct Case
    {
        const char* id;
        float value;
        Check check;
    };
    // Builds a checker for one VeOsc field, named by a pointer to member. In every voice, the
    // oscillator at the given index must hold expected, and the other two must still hold others,
    // the default.
    const auto oscillatorField = [](std::size_t oscillator, auto field)
    {
        return [=](Rig& rig, auto expected, auto others)
        {
            for (auto* voice : rig.synth.voices)
                for (std::size_t o = 0; o < 3; ++o)
                    EXPECT_EQ(voice->oscillators.at(o)->*field, o == oscillator ? expected : others) << o;
        };
    };

    // Each row is a parameter id, a real value and the engine state that value must produce. The
    // rows with numbers show the conversions: percentages become fractions, for example, and
    // nHarmonics 17 is expected to give 0 harmonics, while 16 and 1 pass through unchanged.
    const Case cases[] = {
        {"nHarmonics", 17, [](Rig& r) { EXPECT_TRUE(harmonicsAre(r.synth, 0)); }},
        {"nHarmonics", 16, [](Rig& r) { EXPECT_TRUE(harmonicsAre(r.synth, 16)); }},
        {"nHarmonics", 1, [](Rig& r) { EXPECT_TRUE(harmonicsAre(r.synth, 1)); }},
        {"osc1Waveform", 3, [&](Rig& r) { oscillatorField(0, &VeOsc::waveform)(r, 3, 2); }},
        {"osc2Waveform", 0, [&](Rig& r) { oscillatorField(1, &VeOsc::waveform)(r, 0, 2); }},
        {"osc3Waveform", 1, [&](Rig& r) { oscillatorField(2, &VeOsc::waveform)(r, 1, 2); }},
        {"osc1Volume", 37, [&](Rig& r) { oscillatorField(0, &VeOsc::volume)(r, 0.37, 0.5); }},
        {"osc2Volume", 100, [&](Rig& r) { oscillatorField(1, &VeOsc::volume)(r, 1.0, 0.5); }},
        {"osc3Volume", 0, [&](Rig& r) { oscillatorField(2, &VeOsc::volume)(r, 0.0, 0.5); }},
        {"osc2Tuning", 1.5f, [&](Rig& r) { oscillatorField(1, &VeOsc::tuning)(r, 1.5, 1.0); }},
        {"osc3Tuning", 0.75f, [&](Rig& r) { oscillatorField(2, &VeOsc::tuning)(r, 0.75, 1.0); }},
        {"filterCutoff", 3000, [](Rig& r) { EXPECT_TRUE(filterIs(r.synth.filter, 3000.0, 90.0f / 101.0f)); }},
        {"filterResonance", 100,
         [](Rig& r) { EXPECT_TRUE(filterIs(r.synth.filter, 500.0, 0.9900990128517151)); }},
        {"filterResonance", 0, [](Rig& r) { EXPECT_TRUE(filterIs(r.synth.filter, 500.0, 0.0)); }},
        {"filterMix", 40, [](Rig& r) { EXPECT_EQ(r.synth.filterMix, 0.4); }},
        {"delayFeedback", 100, [](Rig& r) { EXPECT_EQ(r.synth.delayFeedback, 1.0); }},
        {"delayTime", 10,
         [](Rig& r) {
             // 10 ms at 44100 Hz is 441 samples, and echoes 2 to 4 sit at 2, 3 and 4 times that.
             EXPECT_EQ(tapsOf(r.synth), (Taps{441, 882, 1323, 1764}));
         }},
        {"delayTime", 15, [](Rig& r) { EXPECT_EQ(tapsOf(r.synth), tapsFor(661)); }},
        {"delayTime", 1000,
         [](Rig& r) {
             // The longest delay: 1000 ms gives a base of 44100, so the fourth tap lies 176400
             // samples back.
             EXPECT_EQ(tapsOf(r.synth), (Taps{44100, 88200, 132300, 176400}));
         }},
        {"delayMix", 0, [](Rig& r) { EXPECT_EQ(r.synth.delayMix, 0.0); }},
        {"reverbSize", 0, [](Rig& r) { EXPECT_TRUE(reverbSizeIs(r.synth, 0.10000000149011612)); }},
        {"reverbSize", 100, [](Rig& r) { EXPECT_TRUE(reverbSizeIs(r.synth, 10.100000381469727)); }},
        {"reverbType", 3, [](Rig& r) { EXPECT_EQ(r.synth.reverbType, 3); }},
        {"reverbMix", 60, [](Rig& r) { EXPECT_EQ(r.synth.reverbMix, 0.6); }},
        {"tremeloSpeed", 2.5f,
         [](Rig& r)
         {
             // Only the first LFO follows tremeloSpeed; the second keeps its default 3.0.
             EXPECT_EQ(r.synth.lfos.at(0)->baseFrequency, 2.5);
             EXPECT_EQ(r.synth.lfos.at(1)->baseFrequency, 3.0);
         }},
        {"tremeloDepth", 20, [](Rig& r) { EXPECT_EQ(r.synth.lfos.at(0)->volume, 0.2); }},
        {"tremeloMix", 100, [](Rig& r) { EXPECT_EQ(r.synth.tremeloMix, 1.0); }},
        {"stereoTremeloSpeed", 13,
         [](Rig& r)
         {
             // stereoTremeloSpeed moves only the second LFO, the one the output stages read for
             // the auto-pan.
             EXPECT_EQ(r.synth.lfos.at(1)->baseFrequency, 13.0);
             EXPECT_EQ(r.synth.lfos.at(0)->baseFrequency, 8.0);
         }},
        {"stereoTremeloDepth", 0, [](Rig& r) { EXPECT_EQ(r.synth.lfos.at(1)->volume, 0.0); }},
        {"stereoTremeloMix", 100, [](Rig& r) { EXPECT_EQ(r.application.g_stereoPan, 1.0); }},
        {"stereoTremeloMix", 37, [](Rig& r) { EXPECT_EQ(r.application.g_stereoPan, 0.37); }},
        {"sustain", 33,
         [](Rig& r)
         {
             // 33 is divided in float, so the sustain is 33.0f / 100 widened, not 0.33.
             EXPECT_EQ(r.application.f_S, 0.33000001311302185);
             EXPECT_TRUE(everyEnvelopeIs(r.synth, 0.008, 0.2, 0.33000001311302185, 0.008));
         }},
        {"volume", 100, [](Rig& r) { EXPECT_EQ(r.application.g_volumeFloat, 0.5); }},
        {"volume", 0, [](Rig& r) { EXPECT_EQ(r.application.g_volumeFloat, 0.0); }},
        {"volume", 74, [](Rig& r) { EXPECT_EQ(r.application.g_volumeFloat, 0.37); }},
        {"sampleRecuder", 25, [](Rig& r) { EXPECT_EQ(r.application.g_sampleRecuder, 25); }},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.id) + " = " + juce::String(c.value));
        // A fresh Rig for each row keeps one row's changes out of the next.
        Rig rig;
        // If the wanted value already equals the current one, a block would see no change and
        // apply nothing, so the row would test nothing.
        if (live(rig.processor, c.id) == c.value)
        {
            // Already the default: move it away first, so that the block applies the value itself.
            auto* parameter = rig.processor.apvts.getParameter(c.id);
            // Moves the parameter to whichever end of its range lies farther from the wanted
            // value. Going to 0 when the value is above the midpoint, and to 1 otherwise, makes
            // sure the two differ.
            rig.set(c.id,
                    parameter->convertFrom0to1(c.value > parameter->convertFrom0to1(0.5f) ? 0.0f : 1.0f));
            rig.apply();
        }
        rig.set(c.id, c.value);
        // Confirms that the parameter's range and rounding store the value exactly; otherwise the
        // check would describe a different input.
        ASSERT_EQ(live(rig.processor, c.id), c.value);
        rig.apply();
        c.check(rig);
    }
}

// A block divides the envelope times by 1000 in float, while the defaults test shows applyAll
// giving exactly 0.008 in double. Setting 100 and applying first makes 8, 200 and 8 real changes.
TEST(ParameterApplicationTest, EnvelopeTimesAppliedByABlockAreDividedInFloat)
{
    Rig rig;
    for (const char* id : {"attack", "decay", "release"})
        rig.set(id, 100.0f);
    rig.apply();
    rig.set("attack", 8.0f);
    rig.set("decay", 200.0f);
    rig.set("release", 8.0f);
    rig.apply();

    // 8.0f / 1000.0f widened to double.
    EXPECT_EQ(rig.application.f_A, 0.00800000037997961);
    EXPECT_EQ(rig.application.f_D, 0.20000000298023224);
    EXPECT_EQ(rig.application.f_R, 0.00800000037997961);
    EXPECT_EQ(rig.application.f_S, 0.75); // untouched since the constructor's pass
    EXPECT_TRUE(
        everyEnvelopeIs(rig.synth, 0.00800000037997961, 0.20000000298023224, 0.75, 0.00800000037997961));
}

// Attack and release both change in one block. The envelope must then hold both new times together
// with the untouched decay and sustain, and not only the last one set.
TEST(ParameterApplicationTest, TwoEnvelopeValuesInOneBlockEndAsOneCallWithBoth)
{
    Rig rig;
    rig.set("attack", 50.0f);
    rig.set("release", 300.0f);
    rig.apply();
    EXPECT_TRUE(everyEnvelopeIs(rig.synth, static_cast<double>(50.0f / 1000.0f), 0.2, 0.75,
                                static_cast<double>(300.0f / 1000.0f)));
}

TEST(ParameterApplicationTest, FilterIsSetFromTheCutoffAndResonanceLastApplied)
{
    Rig rig;
    // A cutoff with a fraction checks that the cutoff reaches the filter without rounding to an
    // integer.
    rig.set("filterCutoff", 734.5f);
    ASSERT_EQ(live(rig.processor, "filterCutoff"), 734.5f);
    rig.apply();
    EXPECT_TRUE(filterIs(rig.synth.filter, 734.5, 90.0f / 101.0f));

    // Not applied again while the cutoff stays: a foreign setting survives the next block.
    rig.synth.filter.setResonance(1000.0, 0.5, true);
    rig.apply();
    EXPECT_TRUE(filterIs(rig.synth.filter, 1000.0, 0.5));

    // A resonance change alone sets the filter again, with the cutoff last applied, 734.5, and not
    // with the foreign 1000 Hz.
    rig.set("filterResonance", 50.0f);
    rig.apply();
    EXPECT_TRUE(filterIs(rig.synth.filter, 734.5, 50.0f / 101.0f));

    // Both changed in one block: the filter takes the new pair.
    rig.set("filterCutoff", 1200.0f);
    rig.set("filterResonance", 20.0f);
    rig.apply();
    EXPECT_TRUE(filterIs(rig.synth.filter, 1200.0, 20.0f / 101.0f));
}

TEST(ParameterApplicationTest, ABlockWithNoChangeTouchesNothing)
{
    Rig rig;
    // Foreign values in everything the step writes; a spurious application would overwrite them.
    auto& synth = rig.synth;
    for (auto* voice : synth.voices)
        for (auto* oscillator : voice->oscillators)
        {
            oscillator->waveform = 7;
            oscillator->volume = 0.123;
            oscillator->tuning = 1.25;
        }
    // Chained assignment gives all five mixes the same foreign value, 0.77.
    synth.filterMix = synth.delayFeedback = synth.delayMix = synth.reverbMix = synth.tremeloMix = 0.77;
    synth.reverbType = 9;
    synth.lfos.at(0)->volume = synth.lfos.at(1)->volume = 0.33;
    synth.echoes[2].setDelay(1234);
    rig.application.g_volumeFloat = rig.application.g_stereoPan = 0.9;
    rig.application.f_A = 0.5;

    // A change and a change back before the block is no change either.
    rig.set("reverbType", 3.0f);
    rig.set("filterMix", 80.0f);
    rig.set("reverbType", 1.0f);
    rig.set("filterMix", 0.0f);

    rig.apply();

    for (auto* voice : synth.voices)
        for (auto* oscillator : voice->oscillators)
        {
            EXPECT_EQ(oscillator->waveform, 7);
            EXPECT_EQ(oscillator->volume, 0.123);
            EXPECT_EQ(oscillator->tuning, 1.25);
        }
    EXPECT_EQ(synth.filterMix, 0.77);
    EXPECT_EQ(synth.delayFeedback, 0.77);
    EXPECT_EQ(synth.delayMix, 0.77);
    EXPECT_EQ(synth.reverbMix, 0.77);
    EXPECT_EQ(synth.tremeloMix, 0.77);
    EXPECT_EQ(synth.reverbType, 9);
    EXPECT_EQ(synth.lfos.at(0)->volume, 0.33);
    EXPECT_EQ(synth.lfos.at(1)->volume, 0.33);
    EXPECT_EQ(ParameterApplication::echoDelay(synth.echoes[2]), 1234u);
    EXPECT_EQ(rig.application.g_volumeFloat, 0.9);
    EXPECT_EQ(rig.application.g_stereoPan, 0.9);
    EXPECT_EQ(rig.application.f_A, 0.5);
}

TEST(ParameterApplicationTest, ChangesAreAppliedInTheBlockWithoutAllocating)
{
    Rig rig;
    // Every parameter moves to 0.1 or 0.9 normalised, away from its current side of 0.5, so each
    // one is a change for the block.
    for (const auto& entry : parameterTable)
    {
        auto* parameter = rig.processor.apvts.getParameter(entry.id);
        rig.set(entry.id, parameter->convertFrom0to1(parameter->getValue() > 0.5f ? 0.1f : 0.9f));
    }
    {
        // The counter's scope covers only apply(), so the allocations of setting the parameters
        // are not counted.
        AllocationCounter allocations;
        rig.apply();
        EXPECT_EQ(allocations.count(), 0u);
    }
    // Confirms the block really applied the changes, so the zero count is not explained by nothing
    // having run.
    EXPECT_EQ(rig.application.g_volume, static_cast<int>(live(rig.processor, "volume")));
    EXPECT_EQ(tapsOf(rig.synth),
              tapsFor(ParameterApplication::delaySamples(rig.application.g_delayTime, 44100.0)));
}

TEST(ParameterApplicationTest, TwoProcessorsApplyTheirParametersIndependently)
{
    // Each processor has its own parameter state and engine. Settings made on the first must not
    // reach the second, which keeps its default mix and taps.
    VessaSynthAudioProcessor first, second;
    setReal(first, "filterMix", 40.0f);
    setReal(first, "delayTime", 10.0f);
    renderBlock(first);
    renderBlock(second);
    EXPECT_EQ(first.synth->filterMix, 0.4);
    EXPECT_EQ(second.synth->filterMix, 0.0);
    EXPECT_EQ(tapsOf(*second.synth), (Taps{22050, 44100, 66150, 88200}));
}

TEST(ParameterApplicationTest, TheProcessorAppliesChangesAtTheStartOfTheNextBlockOnly)
{
    VessaSynthAudioProcessor processor;
    // Setting the parameter alone leaves the engine as it is; the value reaches the engine only
    // when renderBlock runs.
    setReal(processor, "reverbType", 3.0f);
    EXPECT_EQ(processor.synth->reverbType, 1);
    renderBlock(processor);
    EXPECT_EQ(processor.synth->reverbType, 3);

    // A foreign value stays, because blocks with no parameter change write nothing.
    processor.synth->reverbMix = 0.9; // survives blocks that change nothing
    renderBlock(processor);
    renderBlock(processor);
    EXPECT_EQ(processor.synth->reverbMix, 0.9);
}

// A host can send NaN as a parameter's value (a damaged automation lane). With notes playing, started and
// released meanwhile, the instance sounds exactly as a twin that never received it: the value last applied
// stays, and the proper value that follows is applied as usual.
TEST(ParameterApplicationTest, ANotANumberFromTheHostIsNeverApplied)
{
    constexpr int blockSize = 64;
    // Hit and twin play the same notes and must give identical samples in every block. Only hit
    // receives NaN, at block 10, and both get the same proper value at block 30. A note starts and
    // another ends while the NaN is held, so the engine is exercised through note changes while
    // the bad value is pending.
    const auto playTwins = [](const char* id)
    {
        VessaSynthAudioProcessor hit, twin;
        for (auto* processor : {&hit, &twin})
        {
            processor->prepareToPlay(44100.0, blockSize);
            setReal(*processor, "filterMix", 50.0f); // every stage sounds
        }
        auto* parameter = hit.apvts.getParameter(id);
        // The real value at normalised 0.3, a point inside every parameter's range.
        const float properValue = parameter->convertFrom0to1(0.3f);

        for (int block = 0; block < 40; ++block)
        {
            if (block == 10)
            {
                // A normalised NaN is passed straight to the parameter, which then reads back as
                // NaN.
                parameter->setValueNotifyingHost(std::numeric_limits<float>::quiet_NaN());
                ASSERT_TRUE(std::isnan(live(hit, id)));
            }
            if (block == 30)
            {
                setReal(hit, id, properValue);
                setReal(twin, id, properValue);
            }
            juce::MidiBuffer midi;
            if (block == 0)
                midi.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
            if (block == 15)
                midi.addEvent(juce::MidiMessage::noteOn(1, 67, juce::uint8(100)), 0);
            if (block == 20)
                midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
            if (block == 35)
                midi.addEvent(juce::MidiMessage::noteOff(1, 67), 0);

            juce::AudioBuffer<float> hitOut(2, blockSize), twinOut(2, blockSize);
            // Each processor gets its own copy of the MIDI buffer.
            auto twinMidi = midi;
            hit.processBlock(hitOut, midi);
            twin.processBlock(twinOut, twinMidi);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ(hitOut.getSample(c, i), twinOut.getSample(c, i))
                        << "block " << block << ", channel " << c << ", sample " << i;
        }
        // The proper value sent at block 30 is the one that finally holds.
        EXPECT_EQ(live(hit, id), properValue);
    };

    for (const auto& entry : parameterTable)
        if (!entry.isInteger) // the framework rounds and clamps what a host sends to the others
        {
            SCOPED_TRACE(entry.id);
            playTwins(entry.id);
        }
}

// The delay length is kept in milliseconds at whatever rate STK runs at; at 44100/s the sample counts are
// the integer product v x 44100 / 1000, rounded down.
TEST(ParameterApplicationTest, DelaySamplesAtTheReferenceRateAreTheIntegerProduct)
{
    for (int v = 10; v <= 1000; ++v)
    {
        // The product v x 44100 is taken in int (at most 44,100,000), divided in double, narrowed
        // to float and truncated. For example, 15 ms gives 661500 / 1000 = 661.5, which becomes
        // 661.
        const auto expected =
            static_cast<unsigned long>(static_cast<float>(static_cast<double>(v * 44100) / 1000.0));
        ASSERT_EQ(ParameterApplication::delaySamples(v, 44100.0), expected) << v;
    }
}

TEST(ParameterApplicationAtOtherRates, EchoTapsKeepTheirLengthInMilliseconds)
{
    struct Case
    {
        double rate;
        int milliseconds;
        unsigned long base;
    };
    // Each base is the milliseconds times the rate divided by 1000. For example, 15 ms gives 661
    // at 44100 Hz, 720 at 48000 Hz and 1440 at 96000 Hz.
    const Case cases[] = {
        {44100.0, 10, 441}, {44100.0, 15, 661},  {44100.0, 500, 22050}, {44100.0, 1000, 44100},
        {48000.0, 10, 480}, {48000.0, 15, 720},  {48000.0, 500, 24000}, {48000.0, 1000, 48000},
        {96000.0, 10, 960}, {96000.0, 15, 1440}, {96000.0, 500, 48000}, {96000.0, 1000, 96000},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.rate) + " Hz, " + juce::String(c.milliseconds) + " ms");
        // setSampleRate is called statically, so the rate is shared by all engines. Each case
        // resets it to 44100 before building, whatever rate an earlier case prepared.
        VeRateGuard::setSampleRate(44100.0);
        VessaSynthAudioProcessor processor; // built at 44100, prepared and played at the host's rate
        processor.prepareToPlay(c.rate, 256);
        setReal(processor, "delayTime", static_cast<float>(c.milliseconds));
        renderBlock(processor);
        EXPECT_EQ(tapsOf(*processor.synth), tapsFor(c.base));
    }
}

TEST(ParameterApplicationAtOtherRates, ARateChangeSetsEveryRateDependentSettingAgain)
{
    Rig rig;
    // References that go through the same history as the engine's objects, built at 44100 too.
    stk::BlitSaw sawReference;
    sawReference.setFrequency(200.0);
    sawReference.setHarmonics(0);
    stk::BlitSquare squareReference;
    squareReference.setFrequency(200.0);
    squareReference.setHarmonics(0);
    // These reverbs are built now, at 44100 Hz, so their delay lengths match the engine's reverbs,
    // which were also built at that rate.
    const Reverbs reverbsBuiltAt44100;
    rig.synth.noteOn(81, 100);
    const auto* playing = rig.synth.voices.at(static_cast<std::size_t>(rig.synth.currentVoice));
    ASSERT_EQ(playing->oscillators.at(0)->baseFrequency, 440.0);

    VeRateGuard::setSampleRate(48000.0);
    // Left alone, the filter would still ring at 500 x 48000 / 44100 Hz.
    EXPECT_FALSE(filterIs(rig.synth.filter, 500.0, 90.0f / 101.0f));
    // Before the engine is set again, the reverbs still hold T60s worked out for 44100 Hz.
    EXPECT_FALSE(reverbSizeIs(rig.synth, 3.0999999046325684, reverbsBuiltAt44100));
    rig.application.reapplyRateDependent(rig.synth);

    EXPECT_TRUE(filterIs(rig.synth.filter, 500.0, 90.0f / 101.0f));
    EXPECT_TRUE(reverbSizeIs(rig.synth, 3.0999999046325684, reverbsBuiltAt44100));
    // The 500 ms default at 48000 Hz is 24000 samples.
    EXPECT_EQ(tapsOf(rig.synth), tapsFor(24000));

    sawReference.setFrequency(200.0);
    squareReference.setFrequency(200.0);
    // Voice 0's generators must match the 200 Hz references under the new rate.
    const auto* idle = rig.synth.voices.at(0);
    auto saw = idle->oscillators.at(1)->saw;
    auto square = idle->oscillators.at(2)->square;
    EXPECT_TRUE(sameOutput([&](double) { return saw.tick(); }, [&](double) { return sawReference.tick(); }));
    EXPECT_TRUE(
        sameOutput([&](double) { return square.tick(); }, [&](double) { return squareReference.tick(); }));

    // The copy lets the count run without moving the playing voice's own sawtooth.
    auto playingSaw = playing->oscillators.at(0)->saw;
    // One second at the new rate: the sawtooth climbs through zero once per period.
    int upwardCrossings = 0;
    double previous = playingSaw.tick();
    for (int i = 1; i < 48000; ++i)
    {
        const double value = playingSaw.tick();
        upwardCrossings += previous < 0.0 && value >= 0.0;
        previous = value;
    }
    // About 440 upward zero crossings in 48000 ticks mean the playing voice keeps its 440 Hz at
    // the new rate, within 2 of the exact count.
    EXPECT_NEAR(upwardCrossings, 440, 2);

    for (std::size_t l = 0; l < 2; ++l)
    {
        stk::SineWave lfoReference;
        // Each LFO's sine must be set again from its own base frequency at the new rate; the base
        // frequencies themselves stay at 8 and 3.
        lfoReference.setFrequency(rig.synth.lfos.at(l)->baseFrequency);
        auto sine = rig.synth.lfos.at(l)->sine;
        EXPECT_TRUE(
            sameOutput([&](double) { return sine.tick(); }, [&](double) { return lfoReference.tick(); }));
    }
    EXPECT_EQ(rig.synth.lfos.at(0)->baseFrequency, 8.0);
    EXPECT_EQ(rig.synth.lfos.at(1)->baseFrequency, 3.0);
}

TEST(ParameterApplicationAtOtherRates, TheProcessorSetsRateDependentSettingsAgainBeforeItsNextBlock)
{
    VessaSynthAudioProcessor processor;
    // At 96000 Hz the 500 ms default gives a base of 48000 samples; back at 44100 Hz it gives
    // 22050.
    processor.prepareToPlay(96000.0, 256);
    renderBlock(processor);
    EXPECT_EQ(tapsOf(*processor.synth), tapsFor(48000));

    processor.prepareToPlay(44100.0, 256);
    renderBlock(processor);
    EXPECT_EQ(tapsOf(*processor.synth), (Taps{22050, 44100, 66150, 88200}));
}

TEST(ParameterApplicationAtOtherRates, EchoUnitsHoldFourOfTheLongestDelayAtAnyHostRate)
{
    VessaSynthAudioProcessor processor;
    for (double rate : {44100.0, 48000.0, 96000.0})
    {
        processor.prepareToPlay(rate, 256);
        for (const auto& echo : processor.synth->echoes)
            EXPECT_EQ(ParameterApplication::echoMaximumDelay(echo), 441000u) << rate;
    }

    // 192000 Hz needs four times 192000, that is 768000, so the units grow to that size.
    processor.prepareToPlay(192000.0, 256);
    for (const auto& echo : processor.synth->echoes)
        EXPECT_EQ(ParameterApplication::echoMaximumDelay(echo), 768000u);
    EXPECT_EQ(tapsOf(*processor.synth), tapsFor(96000)); // set again right after the resize

    setReal(processor, "delayTime", 1000.0f);
    // The empty capture shows that the block wrote no warning to stderr while setting the longest
    // taps.
    testing::internal::CaptureStderr();
    renderBlock(processor);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(tapsOf(*processor.synth), tapsFor(192000));
}

TEST(ParameterApplicationAtOtherRates, TapsBeyondAnEngineNotYetPreparedForTheRateAreHeldAtItsMaximum)
{
    // Both processors share the rate, so preparing one at 192000 Hz changes the rate the other's
    // next block uses before its echo units have grown.
    VessaSynthAudioProcessor preparedElsewhere, playing;
    setReal(playing, "delayTime", 1000.0f);
    renderBlock(playing);

    preparedElsewhere.prepareToPlay(192000.0, 256);
    testing::internal::CaptureStderr();
    renderBlock(playing);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // At 192000 Hz the base is 192000, so taps 3 and 4 would be 576000 and 768000. These go beyond
    // the 441000 samples the unprepared engine holds and are held at that maximum.
    EXPECT_EQ(tapsOf(*playing.synth), (Taps{192000, 384000, 441000, 441000}));

    // Preparing this engine grows its echo units and sets the full taps again, without a block.
    playing.prepareToPlay(192000.0, 256);
    EXPECT_EQ(tapsOf(*playing.synth), tapsFor(192000));
}

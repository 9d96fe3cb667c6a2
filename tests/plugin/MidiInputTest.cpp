/*
 * Drives the synth's MIDI handling through RenderHarness blocks and checks the results: which
 * notes are held, the pitch-bend factor on every voice oscillator, which parameters controllers
 * set, and when a change is heard. Events are given as status and data bytes, and each h.run plays
 * one block with them, so a second block shows what the first left behind. MidiInput is also used
 * directly with a standalone VeSynth, to check that deferred blocks play first, in arrival order,
 * and only once.
 */
#include "MidiInput.h"
#include "ParameterTable.h"
#include "PluginTestSupport.h"
#include "RenderHarness.h"

#include <cstring>
#include <gtest/gtest.h>
#include <iomanip>
#include <map>
#include <set>

namespace
{
using Event = RenderHarness::Event;
using Held = std::vector<std::pair<int, int>>;

// A two-block script and the (note, velocity) pairs that must be held after both blocks.
struct NoteCase
{
    const char* name;
    std::initializer_list<Event> firstBlock;
    std::initializer_list<Event> secondBlock;
    Held heldAfter;
};

TEST(MidiInputNotes, EventsTakeEffectAsTheWalkMeetsThem)
{
    // The low nibble of a status byte is the channel: 0x95 is a note-on on channel 6 and 0x8F a
    // note-off on channel 16. Note 60 + 128 is 188, which keeps 60 once masked to seven bits.
    const NoteCase cases[] = {
        {"note-on", {{0x90, 60, 100}}, {}, {{60, 100}}},
        {"velocity-0 note-on on another channel is a note-off", {{0x90, 60, 100}}, {{0x95, 60, 0}}, {}},
        {"note-off on any channel", {{0x93, 60, 100}}, {{0x8F, 60, 64}}, {}},
        {"same note on two channels starts two voices",
         {{0x90, 60, 100}, {0x93, 60, 90}},
         {},
         {{60, 90}, {60, 100}}},
        {"one note-off releases both", {{0x90, 60, 100}, {0x93, 60, 90}}, {{0x8A, 60, 0}}, {}},
        {"on and off in one block", {{0x90, 60, 100}, {0x80, 60, 0}}, {}, {}},
        {"off before on in one block leaves the note held",
         {{0x80, 60, 0}, {0x90, 60, 100}},
         {},
         {{60, 100}}},
        {"note number keeps its low seven bits", {{0x90, 60 + 128, 100}}, {}, {{60, 100}}},
        {"velocity above 127 counts as 127", {{0x90, 60, 200}}, {}, {{60, 127}}},
        {"controller 123 releases every voice", {{0x90, 60, 100}, {0x90, 64, 100}}, {{0xB3, 123, 0}}, {}},
        {"aftertouch, pressure, program change and sustain pedal change nothing",
         {{0x90, 60, 100}},
         {{0xA0, 60, 10}, {0xD0, 30}, {0xC0, 5}, {0xB0, 64, 127}},
         {{60, 100}}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderHarness h;
        // The second block runs even when it is empty, so every case plays the same number of
        // blocks.
        h.run(c.firstBlock);
        h.run(c.secondBlock);
        EXPECT_EQ(h.heldNotes(), c.heldAfter);
    }
}

TEST(MidiInputNotes, NoteOnAndOffInOneBlockReleaseBeforeTheFirstSample)
{
    RenderHarness released;
    // A note-off in the same block as its note-on leaves the whole block silent; the held case
    // shows that the same note does sound on its own.
    EXPECT_TRUE(RenderHarness::isSilent(released.run({{0x90, 81, 127}, {0x80, 81, 0}})));

    RenderHarness held;
    EXPECT_FALSE(RenderHarness::isSilent(held.run({{0x90, 81, 127}})));
}

struct BendCase
{
    // The wheel position as the 14-bit value sent in two data bytes; 8192 is the centre.
    int wheel;
    int rangeSwitches; // blocks holding only controller 80 before the wheel (odd: narrow range)
    int switchValue;
    // The expected bend as a float, widened to double when compared with the oscillator.
    float factor;
};

/** True when all three generators of the oscillator already run at hz: copies of them retuned to hz play
    exactly what copies left alone play. */
bool soundsAt(const VeOsc& osc, double hz)
{
    // Copies, so ticking them leaves the voice's own generators untouched for later checks.
    auto saw = osc.saw, sawAtHz = osc.saw;
    auto square = osc.square, squareAtHz = osc.square;
    auto sine = osc.sine, sineAtHz = osc.sine;
    sawAtHz.setFrequency(hz);
    squareAtHz.setFrequency(hz);
    sineAtHz.setFrequency(hz);
    return sameOutput([&](double) { return saw.tick(); }, [&](double) { return sawAtHz.tick(); }) &&
           sameOutput([&](double) { return square.tick(); }, [&](double) { return squareAtHz.tick(); }) &&
           sameOutput([&](double) { return sine.tick(); }, [&](double) { return sineAtHz.tick(); });
}

// With no range switch, or an even number of them, the wide range applies: 0 gives 0.5 and 16383
// about 2. After one switch the narrow range runs from 0.8888889 to 1.1249847. The switch value
// varies from 0 to 127 across cases, so only the count of controller-80 blocks decides the range.
TEST(MidiInputPitchWheel, FactorForEachRangeRetunesEveryOscillator)
{
    // The factors are 32-bit float results, compared exactly.
    const BendCase cases[] = {
        {0, 0, 0, 0.5f},       {8191, 0, 0, 0.99993896f},   {8192, 0, 0, 1.0f},  {16383, 0, 0, 1.9998779f},
        {0, 1, 0, 0.8888889f}, {8191, 1, 127, 0.99998641f}, {8192, 1, 64, 1.0f}, {16383, 1, 1, 1.1249847f},
        {0, 2, 0, 0.5f},       {16383, 2, 127, 1.9998779f},
    };
    constexpr double heldHz = 440.0;        // note 81
    constexpr double neverPlayedHz = 200.0; // an oscillator's frequency before its voice's first note

    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << "wheel " << c.wheel << " after " << c.rangeSwitches << " range switches");
        RenderHarness h;
        h.run({{0x90, 81, 100}});
        // Each switch is its own block.
        for (int i = 0; i < c.rangeSwitches; ++i)
            h.run({{0xB0, 80, static_cast<juce::uint8>(c.switchValue)}});

        // The wheel is sent below as the data bytes wheel & 0x7F and wheel >> 7, so 8191 goes out
        // as 127 then 63, on channel 8 (status 0xE7).
        const auto& synth = *h.processor.synth;
        // currentVoice picks the voice that took note 81, whose oscillators must already sound at
        // 440 Hz before the wheel moves.
        const auto& held = *synth.voices.at(static_cast<std::size_t>(synth.currentVoice));
        ASSERT_EQ(held.note, 81);
        for (const auto* osc : held.oscillators)
            ASSERT_TRUE(soundsAt(*osc, heldHz));

        // A block of no samples: what the generators play next is what the walk left them with.
        h.run({{0xE7, static_cast<juce::uint8>(c.wheel & 0x7F), static_cast<juce::uint8>(c.wheel >> 7)}}, 0);

        // Every voice oscillator, sounding or free, carries the factor and sounds with it; the LFOs keep
        // theirs.
        for (std::size_t v = 0; v < synth.voices.size(); ++v)
            for (std::size_t o = 0; o < held.oscillators.size(); ++o)
            {
                SCOPED_TRACE(testing::Message() << "voice " << v << ", oscillator " << o);
                const auto& osc = *synth.voices[v]->oscillators.at(o);
                // setprecision(17) prints the whole double, so a mismatch in the last digits
                // shows.
                EXPECT_EQ(osc.pitchBend, static_cast<double>(c.factor))
                    << std::setprecision(17) << osc.pitchBend;
                // Free voices never played a note and sit at 200 Hz, so wheel 0 on the wide range
                // puts them at 100 Hz.
                EXPECT_TRUE(soundsAt(osc, (synth.voices[v] == &held ? heldHz : neverPlayedHz) * c.factor));
            }
        // The wheel bends only voice oscillators, so the LFOs stay at 1.0.
        for (const auto* lfo : synth.lfos)
            EXPECT_EQ(lfo->pitchBend, 1.0);
    }
}

struct ControllerTimingCase
{
    const char* name;
    float volumeBefore;
    Event controller;
    float volumeAfter;
    // Whether the block that carries the controller is audible; nextBlockSounds says the same for
    // the block after it.
    bool blockOfControllerSounds;
    bool nextBlockSounds;
};

TEST(MidiInputControllers, ParameterChangesReachTheSoundWithTheNextBlock)
{
    const ControllerTimingCase cases[] = {
        {"controller 7 at 127", 0.0f, {0xB0, 7, 127}, 100.0f, false, true},
        {"controller 7 at 0", 75.0f, {0xB2, 7, 0}, 0.0f, true, false},
        {"controller 120 silences and zeroes the volume", 75.0f, {0xB0, 120, 0}, 0.0f, true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        RenderHarness h;
        h.setParameter("volume", c.volumeBefore);
        h.run({{0x90, 81, 127}});
        // The note plays through a whole block of its own before the controller arrives.
        h.run();

        const auto& controllerBlock = h.run({c.controller});
        // Controller 7 at 127 from volume 0 leaves its own block silent, and at 0 from 75 its own
        // block still sounds; either change is heard only from the next block.
        EXPECT_EQ(!RenderHarness::isSilent(controllerBlock), c.blockOfControllerSounds);
        EXPECT_EQ(h.parameter("volume"), c.volumeAfter);

        const auto& nextBlock = h.run();
        EXPECT_EQ(!RenderHarness::isSilent(nextBlock), c.nextBlockSounds);
        // outputLevel must agree with what the next block plays, above zero exactly when it
        // sounds.
        EXPECT_EQ(h.processor.outputLevel.load() > 0.0f, c.nextBlockSounds);
    }
}

TEST(MidiInputControllers, AllSoundOffReleasesEveryVoiceBeforeTheFirstSample)
{
    RenderHarness h;
    h.run({{0x90, 60, 100}, {0x91, 64, 100}});
    // All-sound-off on channel 16 with value 99.
    h.run({{0xBF, 120, 99}});
    EXPECT_TRUE(h.heldNotes().empty());
}

TEST(MidiInputControllers, TheWalkGoesOnAfterEveryController)
{
    RenderHarness h;
    // Notes and controllers interleave in one block, and every event must be applied: note 60 is
    // released while 64 and 67 stay held.
    h.run({{0xB0, 7, 64},
           {0x90, 60, 100},
           {0xB0, 1, 127},
           {0x90, 64, 90},
           {0xB0, 80, 0},
           {0x80, 60, 0},
           {0xB0, 64, 127},
           {0x90, 67, 80},
           {0xB0, 91, 0}});

    EXPECT_EQ(h.heldNotes(), (Held{{64, 90}, {67, 80}}));
    // Controller 7 at 64 sets volume to 50, controller 1 at 127 sets tremeloMix to 100, and
    // controller 91 at 0 sets reverbMix to 0.
    EXPECT_EQ(h.parameter("volume"), 50.0f);
    EXPECT_EQ(h.parameter("tremeloMix"), 100.0f);
    EXPECT_EQ(h.parameter("reverbMix"), 0.0f);

    h.run({{0xE0, 0, 0}}); // the switch to the narrow range was not skipped either
    // Wheel 0 yields the narrow range's low factor only if controller 80 in the earlier block took
    // effect.
    EXPECT_EQ(h.processor.synth->voices[0]->oscillators[0]->pitchBend, static_cast<double>(0.8888889f));
}

// Records which parameters were set through the host-notifying setter.
struct NotifiedParameters final : juce::AudioProcessorParameter::Listener
{
    // index is the parameter's index in the processor, and value is the normalised value the
    // setter passed on.
    void parameterValueChanged(int index, float value) override { notified.emplace_back(index, value); }
    void parameterGestureChanged(int, bool) override {}
    std::vector<std::pair<int, float>> notified;
};

TEST(MidiInputControllers, MapReachesEachParameterThroughExactlyOneController)
{
    const std::map<int, const char*> expected{
        {1, "tremeloMix"},
        {2, "osc1Volume"},
        {3, "osc2Tuning"},
        {4, "osc2Waveform"},
        {5, "osc2Volume"},
        {6, "osc3Tuning"},
        {7, "volume"},
        {8, "osc3Volume"},
        {11, "nHarmonics"},
        {12, "delayFeedback"},
        {13, "delayTime"},
        {14, "delayMix"},
        {15, "reverbSize"},
        {16, "reverbType"},
        {18, "tremeloSpeed"},
        {19, "tremeloDepth"},
        {20, "stereoTremeloMix"},
        {21, "stereoTremeloSpeed"},
        {26, "stereoTremeloDepth"},
        {29, "sampleRecuder"},
        {31, "osc1Waveform"},
        {32, "filterMix"},
        {33, "osc3Waveform"},
        {71, "filterResonance"},
        {72, "release"},
        {73, "attack"},
        {74, "filterCutoff"},
        {75, "decay"},
        {76, "sustain"},
        {91, "reverbMix"},
    };

    RenderHarness h;
    NotifiedParameters listener;
    const auto& parameters = h.processor.getParameters();
    // Every parameter is listened to, so a controller that touched more than one would leave
    // several records.
    for (auto* parameter : parameters)
        parameter->addListener(&listener);

    std::set<int> reached;
    for (int controller = 0; controller < 128; ++controller)
    {
        SCOPED_TRACE(controller);
        listener.notified.clear();
        // Value 127, so each mapped parameter should receive the top normalised value, 1.0.
        h.run({{0xB0, static_cast<juce::uint8>(controller), 127}});

        if (const auto entry = expected.find(controller); entry != expected.end())
        {
            ASSERT_EQ(listener.notified.size(), 1u);
            // The host-visible name and the table id are both checked against the same table row.
            EXPECT_EQ(parameters[listener.notified[0].first]->getName(64),
                      parameterTable[static_cast<std::size_t>(listener.notified[0].first)].name);
            EXPECT_STREQ(parameterTable[static_cast<std::size_t>(listener.notified[0].first)].id,
                         entry->second);
            EXPECT_EQ(listener.notified[0].second, 1.0f);
            reached.insert(listener.notified[0].first);
        }
        else if (controller == 120)
        {
            // Controller 120 is outside the map, but it sets volume to 0 as part of all-sound-off.
            ASSERT_EQ(listener.notified.size(), 1u);
            EXPECT_STREQ(parameterTable[static_cast<std::size_t>(listener.notified[0].first)].id, "volume");
            EXPECT_EQ(listener.notified[0].second, 0.0f);
        }
        else
        {
            EXPECT_TRUE(listener.notified.empty());
        }
    }
    // Every table row was reached, so no parameter lacks a controller.
    EXPECT_EQ(reached.size(), parameterTable.size());

    // Removed here because the listener, a local declared after the harness, is destroyed before
    // the parameters it is attached to.
    for (auto* parameter : parameters)
        parameter->removeListener(&listener);
}

TEST(MidiInputControllers, ValueAboveTheDataRangeIsLimitedByTheParameter)
{
    RenderHarness h;
    // 200 is above the 7-bit data range; the stored value is the parameter's limit, 50.
    h.run({{0xB0, 29, 200}});
    EXPECT_EQ(h.parameter("sampleRecuder"), 50.0f);
}

TEST(MidiInputBuffer, MidiOutputEqualsTheInput)
{
    RenderHarness h;
    juce::MidiBuffer delivered;
    const juce::uint8 sysex[] = {0xF0, 0x7E, 0x01, 0xF7};
    delivered.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 0);
    delivered.addEvent(juce::MidiMessage::controllerEvent(2, 7, 90), 3);
    delivered.addEvent(juce::MidiMessage::controllerEvent(1, 120, 0), 3);
    delivered.addEvent(juce::MidiMessage::pitchWheel(4, 12000), 10);
    delivered.addEvent(sysex, sizeof(sysex), 20);
    delivered.addEvent(juce::MidiMessage::noteOff(1, 60), 63);

    // A copy goes through processBlock, so delivered stays as the reference.
    juce::MidiBuffer midi(delivered);
    juce::AudioBuffer<float> buffer(2, RenderHarness::blockSize);
    h.processor.processBlock(buffer, midi);

    // The count must match, and then each event in order must have the same position and bytes,
    // including the four-byte system-exclusive message.
    ASSERT_EQ(midi.getNumEvents(), delivered.getNumEvents());
    auto out = midi.begin();
    for (const auto in : delivered)
    {
        const auto got = *out++;
        EXPECT_EQ(got.samplePosition, in.samplePosition);
        ASSERT_EQ(got.numBytes, in.numBytes);
        EXPECT_EQ(std::memcmp(got.data, in.data, static_cast<std::size_t>(in.numBytes)), 0);
    }
}

TEST(MidiInputDeferred, HeldBackBlocksPlayFirstAndInArrivalOrder)
{
    RenderHarness h;
    // A MidiInput of its own, bound to the harness's parameter state, and a bare VeSynth: only
    // defer and walk act on them.
    MidiInput input(h.processor.apvts);
    input.prepare(RenderHarness::blockSize);
    VeSynth synth;

    // Two blocks that could not be played: the later one's note-off sits earlier in its block than the
    // earlier one's note-on; arrival order, not position, must decide.
    juce::MidiBuffer first, second, current;
    first.addEvent(juce::MidiMessage::noteOn(1, 60, juce::uint8(100)), 50);
    first.addEvent(juce::MidiMessage::noteOn(1, 64, juce::uint8(100)), 51);
    second.addEvent(juce::MidiMessage::noteOff(1, 60), 10);
    current.addEvent(juce::MidiMessage::noteOff(1, 64), 0);
    current.addEvent(juce::MidiMessage::noteOn(1, 67, juce::uint8(100)), 0);
    input.defer(first);
    input.defer(second);
    // In arrival order 60 and 64 start and 60 stops, then the current block stops 64 and starts
    // 67. Sorted by position, the note-off at 10 would come before the note-on at 50 and leave 60
    // held.
    input.walk(current, synth);

    std::vector<int> held;
    for (const auto* voice : synth.voices)
        if (voice->note != -1)
            held.push_back(voice->note);
    EXPECT_EQ(held, std::vector<int>{67});

    // Played once only.
    input.walk({}, synth);
    // Had the empty walk above replayed the deferred blocks, 60 and 64 would sound again and still
    // be held after this note-off.
    synth.noteOff(67);
    input.walk({}, synth);
    for (const auto* voice : synth.voices)
        EXPECT_EQ(voice->note, -1);
}
} // namespace

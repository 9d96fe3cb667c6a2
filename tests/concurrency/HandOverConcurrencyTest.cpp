/*
 * Tests the hand-over between the message thread and the audio thread under load. RenderThread
 * renders blocks of alternating size on its own thread. After each block, NoteStream's check on
 * that same thread decides whether every note has reached the engine. The first test plays the
 * editor, with note requests, channel modes, level reads and last-block reads. The second feeds
 * MIDI through the blocks while a second processor keeps changing the process-wide rate, so
 * deferred MIDI must still arrive. The third drives LastBlockExchange directly with one writer and
 * one reader.
 */
#include "LastBlockExchange.h"
#include "PluginProcessor.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace juce
{
// JUCE's own step of the message loop on Linux; the test pumps it so that the queue's timer can run.
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr int blockSize = 128;

// Dispatches messages until none are pending, so timers on the message queue get to run.
void pumpMessages()
{
    while (juce::dispatchNextMessageOnSystemQueue(true))
    {
    }
}

/** Note-on/note-off pairs, then one last note-on. Played in order and complete, they leave every voice
    free but the last one, and the engine's round-robin moved exactly once per note-on. */
struct NoteStream
{
    static constexpr int sentinelNote = 100;
    static constexpr int sentinelVelocity = 42;

    explicit NoteStream(int numPairs) : pairs(numPairs) {}

    // Expects exactly one held voice, holding the sentinel with its velocity, at index (pairs + 1)
    // % nVoices: one round-robin step for each of the pairs + 1 note-ons.
    bool allArrived(const VeSynth& synth) const
    {
        int held = 0;
        for (const auto* voice : synth.voices)
            held += voice->note != -1 ? 1 : 0;
        const auto* last = synth.voices[static_cast<std::size_t>(synth.currentVoice)];
        return held == 1 && synth.currentVoice == (pairs + 1) % synth.nVoices && last->note == sentinelNote &&
               last->velocity == sentinelVelocity;
    }

    int pairs;
};

/** Renders blocks on its own thread, as a host's audio thread does, until told to stop; after every
    block it checks, on that same thread, whether the engine has received everything. */
class RenderThread
{
public:
    // The thread member is declared last, so it starts only after processor, stream, makeMidi and
    // stop are initialised.
    RenderThread(VessaSynthAudioProcessor& p, const NoteStream& s,
                 std::function<void(juce::MidiBuffer&, int)> m = {})
        : processor(p), stream(s), makeMidi(std::move(m)), thread([this] { run(); })
    {
    }

    ~RenderThread()
    {
        // Stops, then joins before any member is destroyed, since run uses them.
        stop.store(true);
        thread.join();
    }

    std::atomic<bool> arrived{false};
    std::atomic<int> blocks{0};

private:
    void run()
    {
        juce::AudioBuffer<float> buffer(2, blockSize);
        juce::MidiBuffer midi;
        // Reserves room for MIDI events up front.
        midi.ensureSize(4096);
        for (int block = 0; !stop.load(); ++block)
        {
            midi.clear();
            if (makeMidi)
                makeMidi(midi, block);
            // Alternates blocks of 128 and 64 samples; the last flag keeps the buffer's storage,
            // so shrinking and regrowing does not reallocate.
            buffer.setSize(2, block % 2 == 0 ? blockSize : blockSize / 2, false, false, true);
            processor.processBlock(buffer, midi);
            // Checked on the render thread, so the engine's voices are read between blocks, not
            // while a block renders.
            if (stream.allArrived(*processor.synth))
                arrived.store(true);
            blocks.fetch_add(1);
        }
    }

    VessaSynthAudioProcessor& processor;
    const NoteStream& stream;
    std::function<void(juce::MidiBuffer&, int)> makeMidi;
    std::atomic<bool> stop{false};
    std::thread thread;
};

bool waitFor(const std::atomic<bool>& flag)
{
    // Waits up to 60 seconds, pumping messages and sleeping 1 ms between checks.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!flag.load() && std::chrono::steady_clock::now() < deadline)
    {
        pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return flag.load();
}

TEST(ConcurrencyHandOver, EditorRequestsAndReadsWhileBlocksRender)
{
    VessaSynthAudioProcessor processor;
    processor.prepareToPlay(48000.0, blockSize);
    NoteStream stream(6001);
    RenderThread audio(processor, stream);

    // This thread plays the editor: note requests, output modes, the level and the last block.
    juce::AudioBuffer<float> last;
    float levelSeen = 0.0f;
    for (int i = 0; i < stream.pairs; ++i)
    {
        // Notes run from 0 to 95 and velocities from 1 to 126, so neither leaves the MIDI range.
        processor.requestNoteOn(i % 96, 1 + i % 126);
        processor.requestNoteOff(i % 96);
        // Every 500th pair also sends all-notes-off.
        if (i % 500 == 0)
            processor.requestAllNotesOff();
        processor.channelMode.store(i % 4);
        levelSeen = std::max(levelSeen, processor.outputLevel.load());
        if (i % 10 == 0)
        {
            processor.lastBlock.copyLatestTo(last);
            // An empty buffer means nothing has been published yet; anything published comes from
            // the stereo render buffer.
            EXPECT_TRUE(last.getNumChannels() == 0 || last.getNumChannels() == 2);
        }
        if (i % 100 == 0)
            pumpMessages();
    }
    // Sent after all 6001 pairs, so its arrival, checked with the round-robin position, shows the
    // whole stream was played in order.
    processor.requestNoteOn(NoteStream::sentinelNote, NoteStream::sentinelVelocity);

    EXPECT_TRUE(waitFor(audio.arrived));
    EXPECT_GT(audio.blocks.load(), 0);

    // The last note keeps sounding, so the level the editor reads must rise, however the threads ran.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Keeps reading the level for up to 30 seconds after arrival.
    while (levelSeen == 0.0f && std::chrono::steady_clock::now() < deadline)
    {
        levelSeen = std::max(levelSeen, processor.outputLevel.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(levelSeen, 0.0f);
}

TEST(ConcurrencyHandOver, MidiOfBlocksThatStandAsideDuringARateChangeIsPlayedLater)
{
    VessaSynthAudioProcessor processor;
    processor.prepareToPlay(48000.0, blockSize);
    constexpr int pairsPerBlock = 3;
    constexpr int midiBlocks = 1500;
    // That is 3 × 1500 = 4500 pairs across blocks 0 to 1499.
    NoteStream stream(pairsPerBlock * midiBlocks);

    RenderThread audio(
        processor, stream,
        [](juce::MidiBuffer& midi, int block)
        {
            // Blocks after 1500 carry no MIDI; block 1500 skips the loop and carries only the
            // sentinel.
            if (block > midiBlocks)
                return;
            for (int k = 0; k < pairsPerBlock && block < midiBlocks; ++k)
            {
                const int i = block * pairsPerBlock + k;
                // Events sit at sample offsets 0 to 2, inside even the 64-sample blocks.
                midi.addEvent(juce::MidiMessage::noteOn(1, i % 96, juce::uint8(1 + i % 126)), k);
                midi.addEvent(juce::MidiMessage::noteOff(2, i % 96), k);
            }
            if (block == midiBlocks)
                midi.addEvent(juce::MidiMessage::noteOn(1, NoteStream::sentinelNote,
                                                        juce::uint8(NoteStream::sentinelVelocity)),
                              0);
        });

    // Another instance keeps changing the process-wide rate, so some blocks must stand aside.
    VessaSynthAudioProcessor other;
    // Up to 20000 alternating rate changes, stopping early once everything has arrived.
    for (int i = 0; !audio.arrived.load() && i < 20000; ++i)
        other.prepareToPlay(i % 2 == 0 ? 44100.0 : 48000.0, blockSize);

    EXPECT_TRUE(waitFor(audio.arrived));
}

TEST(ConcurrencyHandOver, LastBlockIsNeverSeenHalfWritten)
{
    LastBlockExchange exchange;
    exchange.prepare(2, 256);
    std::atomic<bool> done{false};

    std::thread writer(
        [&]
        {
            juce::AudioBuffer<float> block(2, 256);
            for (int n = 1; n <= 20000; ++n)
            {
                // Every third block is 100 samples long, so a torn copy would show a size that
                // does not match its value.
                block.setSize(2, n % 3 == 0 ? 100 : 256, false, false, true);
                for (int c = 0; c < 2; ++c)
                    juce::FloatVectorOperations::fill(block.getWritePointer(c), static_cast<float>(n),
                                                      block.getNumSamples());
                exchange.publish(block);
            }
            done.store(true);
        });

    juce::AudioBuffer<float> seen;
    float previous = 0.0f;
    int reads = 0;
    // Runs at least one read, and keeps reading until the writer finishes.
    while (!done.load() || reads == 0)
    {
        exchange.copyLatestTo(seen);
        ++reads;
        if (seen.getNumSamples() == 0)
            continue;
        const float n = seen.getSample(0, 0);
        // The size must match the number written: values divisible by 3 were published with 100
        // samples, all others with 256.
        ASSERT_EQ(seen.getNumSamples(), static_cast<int>(n) % 3 == 0 ? 100 : 256);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < seen.getNumSamples(); ++i)
                ASSERT_EQ(seen.getSample(c, i), n);
        // Values never go backwards; a reader may skip blocks but never sees an older one.
        ASSERT_GE(n, previous);
        previous = n;
    }
    writer.join();
    exchange.copyLatestTo(seen);
    // After the join, the latest block is the writer's last, which holds 20000.
    EXPECT_EQ(seen.getSample(0, 0), 20000.0f);
}
} // namespace

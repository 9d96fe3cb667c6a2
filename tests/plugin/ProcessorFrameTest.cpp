#include "PluginTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <stk/Stk.h>
#include <thread>

// One step of JUCE's Linux message loop, which it keeps to itself.
namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

TEST(ProcessorFrame, IdentityProgramsAndTail)
{
    VessaSynthAudioProcessor processor;
    EXPECT_EQ(processor.getName(), "Vessa Synth");
    EXPECT_EQ(processor.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE(processor.acceptsMidi());
    EXPECT_TRUE(processor.producesMidi());
    EXPECT_FALSE(processor.isMidiEffect());
    EXPECT_TRUE(processor.hasEditor());

    EXPECT_EQ(processor.getNumPrograms(), 1);
    processor.setCurrentProgram(3);
    EXPECT_EQ(processor.getCurrentProgram(), 0);
    processor.changeProgramName(0, "Mine");
    EXPECT_EQ(processor.getProgramName(0), "");
    EXPECT_EQ(processor.getProgramName(7), "");
}

// Hosts may destroy an instance on a thread of their own while the plug-in's message thread is at work
// (its timers write parameter changes into the saved state there): the teardown waits for that work.
TEST(ProcessorFrame, DestroyedOffTheMessageThreadWaitsUntilThatThreadIsBetweenMessages)
{
    auto processor = std::make_unique<VessaSynthAudioProcessor>();
    std::atomic<bool> messageThreadBusy{true};
    std::atomic<bool> destroyed{false};
    bool destroyedWhileBusy = false;
    std::thread hostThread(
        [&]
        {
            processor.reset();
            destroyedWhileBusy = messageThreadBusy.load();
            destroyed.store(true);
        });

    // This is the message thread: it stays inside one piece of work for a while, then returns to its queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    messageThreadBusy.store(false);
    while (!destroyed.load())
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            std::this_thread::yield();
    hostThread.join();
    EXPECT_FALSE(destroyedWhileBusy);
}

TEST(ProcessorFrame, OneStereoOutputBusAndNoInput)
{
    VessaSynthAudioProcessor processor;
    EXPECT_EQ(processor.getBusCount(true), 0);
    ASSERT_EQ(processor.getBusCount(false), 1);
    const auto* output = processor.getBus(false, 0);
    EXPECT_EQ(output->getName(), "Output");
    EXPECT_EQ(output->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE(output->isEnabledByDefault());
    EXPECT_EQ(processor.getTotalNumOutputChannels(), 2);
}

TEST(ProcessorFrame, MonoAndStereoOutputsAreSupportedWhateverTheInputs)
{
    VessaSynthAudioProcessor processor;
    using Set = juce::AudioChannelSet;
    struct Case
    {
        std::vector<Set> outputs;
        bool supported;
    };
    const Case cases[] = {
        {{Set::mono()}, true}, {{Set::stereo()}, true},    {{Set::create5point1()}, false},
        {{}, false},           {{Set::disabled()}, false}, {{Set::stereo(), Set::mono()}, true},
    };
    for (const auto& inputs :
         {std::vector<Set>{}, std::vector<Set>{Set::stereo()}, std::vector<Set>{Set::mono()}})
        for (const auto& c : cases)
        {
            juce::AudioProcessor::BusesLayout layout;
            for (const auto& set : inputs)
                layout.inputBuses.add(set);
            for (const auto& set : c.outputs)
                layout.outputBuses.add(set);
            EXPECT_EQ(processor.isBusesLayoutSupported(layout), c.supported)
                << c.outputs.size() << " outputs, " << inputs.size() << " inputs";
        }
}

TEST(ProcessorFrameRate, PrepareToPlayHandsAPositiveNewRateToStk)
{
    ASSERT_EQ(stk::Stk::sampleRate(), 44100.0);
    VessaSynthAudioProcessor processor;
    const auto generation = VeRateGuard::rateGeneration();
    for (double rate : {0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), 44100.0})
    {
        processor.prepareToPlay(rate, 512);
        EXPECT_EQ(stk::Stk::sampleRate(), 44100.0) << rate;
    }
    EXPECT_EQ(VeRateGuard::rateGeneration(), generation); // nothing was alerted

    processor.prepareToPlay(48000.0, 512);
    EXPECT_EQ(stk::Stk::sampleRate(), 48000.0);
    EXPECT_EQ(VeRateGuard::rateGeneration(), generation + 1);
    processor.prepareToPlay(48000.0, 512);
    EXPECT_EQ(VeRateGuard::rateGeneration(), generation + 1);

    // One rate for the whole process: another instance's prepare moves it for this one too.
    VessaSynthAudioProcessor other;
    other.prepareToPlay(96000.0, 512);
    EXPECT_EQ(stk::Stk::sampleRate(), 96000.0);

    processor.releaseResources();
    EXPECT_EQ(stk::Stk::sampleRate(), 96000.0);
}

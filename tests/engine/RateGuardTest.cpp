/*
 * Exercises VeRateGuard around STK's global sample rate. setSampleRate refuses non-positive,
 * non-finite and unchanged rates and bumps rateGeneration on each real change. RenderScope marks a
 * block in progress and converts to false when a new block must stand aside, and structureMutex
 * holds engine construction back. The threaded tests keep one side open, start the other on a
 * thread and sleep 50 ms to see that it has not finished before releasing. RestoreSampleRate
 * returns the rate to 44100 at scope exit.
 */
#include "EngineTestSupport.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

using namespace std::chrono_literals;

TEST(RateGuard, SetSampleRateIgnoresNonPositiveNonFiniteAndUnchangedRates)
{
    RestoreSampleRate restore;
    ASSERT_EQ(stk::Stk::sampleRate(), 44100.0);
    // -0.0 compares equal to 0.0 and 44100.0 is the current rate, so both are refused like the
    // negatives, infinities and NaN; none may bump the generation.
    const double ignored[] = {0.0, -0.0, -1.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                              -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                              44100.0};
    const auto generation = VeRateGuard::rateGeneration();
    for (double rate : ignored)
    {
        SCOPED_TRACE(rate);
        EXPECT_FALSE(VeRateGuard::setSampleRate(rate));
        EXPECT_EQ(stk::Stk::sampleRate(), 44100.0);
        EXPECT_EQ(VeRateGuard::rateGeneration(), generation);
    }
}

TEST(RateGuard, RateGenerationCountsTheChanges)
{
    RestoreSampleRate restore;
    const auto generation = VeRateGuard::rateGeneration();
    EXPECT_TRUE(VeRateGuard::setSampleRate(48000.0));
    EXPECT_EQ(stk::Stk::sampleRate(), 48000.0);
    EXPECT_EQ(VeRateGuard::rateGeneration(), generation + 1);
    EXPECT_FALSE(VeRateGuard::setSampleRate(48000.0));
    EXPECT_EQ(VeRateGuard::rateGeneration(), generation + 1);
    EXPECT_TRUE(VeRateGuard::setSampleRate(96000.0));
    EXPECT_TRUE(VeRateGuard::setSampleRate(44100.0));
    EXPECT_EQ(VeRateGuard::rateGeneration(), generation + 3);
}

TEST(RateGuard, RenderScopesNest)
{
    // A second scope taken while one is open on the same thread still converts to true, so nesting
    // neither fails nor blocks.
    VeRateGuard::RenderScope scope;
    EXPECT_TRUE(scope);
    VeRateGuard::RenderScope nested;
    EXPECT_TRUE(nested);
}

// A rate change waits for the block being rendered; meanwhile new blocks stand aside instead of waiting.
TEST(RateGuard, RateChangeWaitsForARenderingBlockWhileNewBlocksStandAside)
{
    RestoreSampleRate restore;
    std::atomic<bool> changed{false};
    std::thread changer;
    {
        VeRateGuard::RenderScope rendering;
        ASSERT_TRUE(rendering);
        changer = std::thread([&] {
            VeRateGuard::setSampleRate(48000.0);
            changed = true;
        });

        // Once the change is under way, a new scope fails at once.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        bool stoodAside = false;
        // Polls for up to 10 s, taking and dropping a scope each time; the first one that converts
        // to false shows the changer has started and is waiting.
        while (!stoodAside && std::chrono::steady_clock::now() < deadline)
        {
            VeRateGuard::RenderScope next;
            stoodAside = !next;
            if (!stoodAside)
                std::this_thread::sleep_for(1ms);
        }
        EXPECT_TRUE(stoodAside);
        // Gives the changer 50 ms in which it could finish; it must not finish while the rendering
        // scope is still open.
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(changed.load()) << "the change must wait for the rendering block";
        EXPECT_EQ(stk::Stk::sampleRate(), 44100.0);
    }
    changer.join();
    EXPECT_TRUE(changed.load());
    EXPECT_EQ(stk::Stk::sampleRate(), 48000.0);
    VeRateGuard::RenderScope afterwards;
    EXPECT_TRUE(afterwards);
}

TEST(RateGuard, EngineConstructionWaitsWhileTheStructureIsHeld)
{
    std::atomic<bool> built{false};
    std::thread builder;
    {
        // Holding structureMutex makes VeSynth's constructor on the builder thread block until the
        // lock is released at the end of this scope.
        std::lock_guard<std::mutex> rateChange(VeRateGuard::structureMutex());
        builder = std::thread([&] {
            VeSynth synth;
            built = true;
        });
        std::this_thread::sleep_for(50ms);
        EXPECT_FALSE(built.load());
    }
    builder.join();
    EXPECT_TRUE(built.load());
}

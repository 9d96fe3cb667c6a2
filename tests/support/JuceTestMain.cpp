#include "VeRateGuard.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// JUCE's message manager and GUI classes need the framework alive for the whole run.
class JuceEnvironment final : public ::testing::Environment
{
public:
    void SetUp() override { juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { juce.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
};

// STK's sample rate is one value for the whole process: no test may hand its rate on to the next.
class RestoreSampleRate final : public ::testing::EmptyTestEventListener
{
    void OnTestEnd(const ::testing::TestInfo&) override { VeRateGuard::setSampleRate(44100.0); }
};
} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new JuceEnvironment());
    ::testing::UnitTest::GetInstance()->listeners().Append(new RestoreSampleRate());
    return RUN_ALL_TESTS();
}

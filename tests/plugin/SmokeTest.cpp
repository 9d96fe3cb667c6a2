/*
 * Checks that the processor constructs and reports its name.
 */
#include "PluginProcessor.h"
#include <gtest/gtest.h>
TEST(Smoke, ProcessorBuilds) { VessaSynthAudioProcessor p; EXPECT_EQ(p.getName(), "Vessa Synth"); }

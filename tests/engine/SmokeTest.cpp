/*
 * A fresh engine builds and its first silent tick returns 0.
 */
#include "VeSynth.h"
#include <gtest/gtest.h>
TEST(Smoke, EngineBuilds) { VeSynth synth; EXPECT_EQ(synth.tick(), 0.0f); }

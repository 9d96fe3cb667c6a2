/*
 * Holds the 30 knob specifications in knob order, so row i is knob i and sits in column i / 3, row
 * i % 3 of the grid. Each row names its parameter, the suffix after its value text, its section
 * colour and whether its value text is black. Consecutive rows of one section share a colour, so
 * every three rows make one coloured column: rows 9 to 11, the filter, fill column 3.
 */
#include "SliderTable.h"

namespace
{
// ARGB values of the framework's named colours; plain numbers so the table needs no other static object.
constexpr juce::uint32 deeppink = 0xffff1493;
// Red covers rows 1 to 8, so column 0 mixes deep pink at row 0, the harmonics knob, with two red
// knobs.
constexpr juce::uint32 red = 0xffff0000;
constexpr juce::uint32 orange = 0xffffa500;
constexpr juce::uint32 yellow = 0xffffff00;
constexpr juce::uint32 limegreen = 0xff32cd32;
// Dodger blue spans rows 18 to 23, so the two tremolo groups fill columns 6 and 7.
constexpr juce::uint32 dodgerblue = 0xff1e90ff;
// Rows 24 to 26 fill column 8; row 28 lands in column 9, row 1, between indigo at row 27 and
// violet at row 29.
constexpr juce::uint32 rebeccapurple = 0xff663399;
constexpr juce::uint32 indigo = 0xff4b0082;
constexpr juce::uint32 violet = 0xffee82ee;
} // namespace

// clang-format off
// sustain sits under "Volume" (knob 28) and release closes the ADSR column (knob 26).
const std::array<KnobSpec, 30> sliderTable{{
    {"nHarmonics",         "",               deeppink,      false},
    {"osc1Waveform",       " Wave",          red,           false},
    {"osc1Volume",         "% Volume",       red,           false},
    {"osc2Tuning",         "x Pitch",        red,           false},
    {"osc2Waveform",       " Wave",          red,           false},
    {"osc2Volume",         "% Volume",       red,           false},
    {"osc3Tuning",         "x Pitch",        red,           false},
    {"osc3Waveform",       " Wave",          red,           false},
    {"osc3Volume",         "% Volume",       red,           false},
    {"filterCutoff",       "Hz Center",      orange,        true},
    {"filterResonance",    " Q",             orange,        true},
    {"filterMix",          "% Mix",          orange,        true},
    {"delayFeedback",      "% Feedback",     yellow,        true},
    {"delayTime",          "ms Length",      yellow,        true},
    {"delayMix",           "% Mix",          yellow,        true},
    {"reverbSize",         " Size",          limegreen,     true},
    {"reverbType",         " Type",          limegreen,     true},
    {"reverbMix",          "% Mix",          limegreen,     true},
    {"tremeloSpeed",       "Hz Rate",        dodgerblue,    false},
    {"tremeloDepth",       "% Depth",        dodgerblue,    false},
    {"tremeloMix",         "% Mix",          dodgerblue,    false},
    {"stereoTremeloSpeed", "Hz Rate",        dodgerblue,    false},
    {"stereoTremeloDepth", "% Depth",        dodgerblue,    false},
    {"stereoTremeloMix",   "% Mix",          dodgerblue,    false},
    {"attack",             "ms Attack",      rebeccapurple, false},
    {"decay",              "ms Decay",       rebeccapurple, false},
    {"release",            "ms Release",     rebeccapurple, false},
    {"volume",             "% Master",       indigo,        false},
    {"sustain",            "% Sustain",      rebeccapurple, false},
    {"sampleRecuder",      " Sample Reduce", violet,        true},
}};
// clang-format on

#pragma once

#include <array>
#include <juce_core/juce_core.h>

/** One knob of the editor's grid: the parameter it is attached to and how it is dressed. The row index
    is the knob number; knob i sits in column i / 3 and row i % 3. */
struct KnobSpec
{
    const char* parameterId;
    const char* suffix;         // follows the value text with no separator
    juce::uint32 sectionColour; // ARGB: rotary fill, text-box background and outline
    bool blackValueText;        // for the light section colours
};

extern const std::array<KnobSpec, 30> sliderTable;

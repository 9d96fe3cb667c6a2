/*
 * Checks the editor's layout against fixed tables: the window size, the back-to-front order of its
 * 41 children, each button's text, bounds, joined edges and colour, and each of the 30 knobs'
 * place, rotary style, text box, section colours and binding to its parameter. Knobs are reached
 * by their order among the editor's Slider children, so a table row, its knob number and its grid
 * position must stay in step. Adding a slider anywhere shifts every knob number after it.
 */
#include "BallGeneratorComponent.h"
#include "EditorFixture.h"
#include "VessaSynthInteractiveLogoComponent.h"
#include "WaveformLogoComponent.h"

namespace
{
// One row per text button, found by its component name; the two flags say which sides join a
// neighbour, as the Down, Label and Up buttons of each group do.
struct ExpectedButton
{
    const char* name;
    const char* text;
    juce::Rectangle<int> bounds;
    bool connectedOnLeft, connectedOnRight;
    // Expected ARGB of buttonColourId: in each group Down is darkest (0x64), the label in between
    // (0x7d) and Up lightest (0x96).
    juce::uint32 colour;
};

// Back to front, the order in which they are added to the window.
const ExpectedButton expectedButtons[] = {
    {"Stop Button", "Stop all notes", {75, 10, 150, 25}, false, false, 0xffff0000},
    {"Mono Stereo Down Button", "<", {240, 10, 25, 25}, false, true, 0xff646464},
    {"Mono Stereo Up Button", ">", {365, 10, 25, 25}, true, false, 0xff969696},
    {"Mono Stereo Label Button", "Stereo", {265, 10, 100, 25}, true, true, 0xff7d7d7d},
    {"Preset Down Button", "<", {700, 10, 25, 25}, false, true, 0xff646464},
    {"Preset Up Button", ">", {925, 10, 25, 25}, true, false, 0xff969696},
    {"Preset Label Button", "Presets", {725, 10, 200, 25}, true, true, 0xff7d7d7d},
};

// One row per knob: the parameter it is attached to, the text appended to its value, its section
// colour (fill, text box background and outline) and its value text colour.
struct ExpectedKnob
{
    const char* parameterId;
    const char* suffix;
    juce::uint32 section;
    juce::uint32 valueText;
};

// Value text is black on the light sections (orange, yellow, green, violet) and white on the dark
// ones.
constexpr juce::uint32 white = 0xffffffff, black = 0xff000000;
// By knob number: column number / 3, row number % 3.
const ExpectedKnob expectedKnobs[30] = {
    {"nHarmonics", "", 0xffff1493, white},
    {"osc1Waveform", " Wave", 0xffff0000, white},
    {"osc1Volume", "% Volume", 0xffff0000, white},
    {"osc2Tuning", "x Pitch", 0xffff0000, white},
    {"osc2Waveform", " Wave", 0xffff0000, white},
    {"osc2Volume", "% Volume", 0xffff0000, white},
    {"osc3Tuning", "x Pitch", 0xffff0000, white},
    {"osc3Waveform", " Wave", 0xffff0000, white},
    {"osc3Volume", "% Volume", 0xffff0000, white},
    {"filterCutoff", "Hz Center", 0xffffa500, black},
    {"filterResonance", " Q", 0xffffa500, black},
    {"filterMix", "% Mix", 0xffffa500, black},
    {"delayFeedback", "% Feedback", 0xffffff00, black},
    {"delayTime", "ms Length", 0xffffff00, black},
    {"delayMix", "% Mix", 0xffffff00, black},
    {"reverbSize", " Size", 0xff32cd32, black},
    {"reverbType", " Type", 0xff32cd32, black},
    {"reverbMix", "% Mix", 0xff32cd32, black},
    {"tremeloSpeed", "Hz Rate", 0xff1e90ff, white},
    {"tremeloDepth", "% Depth", 0xff1e90ff, white},
    {"tremeloMix", "% Mix", 0xff1e90ff, white},
    {"stereoTremeloSpeed", "Hz Rate", 0xff1e90ff, white},
    {"stereoTremeloDepth", "% Depth", 0xff1e90ff, white},
    {"stereoTremeloMix", "% Mix", 0xff1e90ff, white},
    {"attack", "ms Attack", 0xff663399, white},
    {"decay", "ms Decay", 0xff663399, white},
    {"release", "ms Release", 0xff663399, white},
    {"volume", "% Master", 0xff4b0082, white},
    {"sustain", "% Sustain", 0xff663399, white},
    {"sampleRecuder", " Sample Reduce", 0xffee82ee, black},
};

using EditorLayout = EditorFixture;
} // namespace

TEST_F(EditorLayout, WindowAndChildrenBackToFront)
{
    EXPECT_EQ(editor->getWidth(), 1100);
    EXPECT_EQ(editor->getHeight(), 475);

    const auto& children = editor->getChildren();
    // 7 buttons, 3 logos, 1 keyboard and 30 knobs make 41; any extra child shifts every index
    // checked below.
    ASSERT_EQ(children.size(), 7 + 3 + 1 + 30);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(children[i]->getName(), expectedButtons[i].name);
    EXPECT_NE(dynamic_cast<WaveformLogoComponent*>(children[7]), nullptr);
    EXPECT_NE(dynamic_cast<VessaSynthInteractiveLogoComponent*>(children[8]), nullptr);
    EXPECT_NE(dynamic_cast<VessaSynthInteractiveLogoComponent*>(children[9]), nullptr);
    EXPECT_NE(dynamic_cast<juce::MidiKeyboardComponent*>(children[10]), nullptr);
    for (int i = 11; i < children.size(); ++i)
        EXPECT_NE(dynamic_cast<juce::Slider*>(children[i]), nullptr) << "child " << i;
    EXPECT_TRUE(childrenOfType<BallGeneratorComponent>().empty()) << "the drag box is held, never shown";
}

// Buttons are looked up by name, so their order does not matter here; the trace names the one that
// fails.
TEST_F(EditorLayout, ButtonsTextsBoundsEdgesAndColours)
{
    for (const auto& expected : expectedButtons)
    {
        SCOPED_TRACE(expected.name);
        auto& b = button(expected.name);
        EXPECT_EQ(b.getButtonText(), expected.text);
        EXPECT_EQ(b.getBounds(), expected.bounds);
        EXPECT_EQ(b.isConnectedOnLeft(), expected.connectedOnLeft);
        EXPECT_EQ(b.isConnectedOnRight(), expected.connectedOnRight);
        EXPECT_EQ(b.findColour(juce::TextButton::buttonColourId).getARGB(), expected.colour);
        EXPECT_TRUE(b.isVisible());
    }
}

TEST_F(EditorLayout, KnobsFollowTheirTableRow)
{
    for (int i = 0; i < 30; ++i)
    {
        const auto& expected = expectedKnobs[i];
        SCOPED_TRACE(juce::String(i) + " " + expected.parameterId);
        auto& k = knob(i);
        // Three knobs per column, 100 pixels apart: knob 13 (delayTime) has 13 / 3 = 4 and 13 % 3
        // = 1, so its bounds are (450, 160, 100, 100).
        EXPECT_EQ(k.getBounds(), juce::Rectangle<int>(50 + 100 * (i / 3), 60 + 100 * (i % 3), 100, 100));
        EXPECT_EQ(k.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
        const auto rotary = k.getRotaryParameters();
        // The sweep runs from 4.2 to 8.4 radians and stops at both ends instead of wrapping round.
        EXPECT_FLOAT_EQ(rotary.startAngleRadians, 4.2f);
        EXPECT_FLOAT_EQ(rotary.endAngleRadians, 8.4f);
        EXPECT_TRUE(rotary.stopAtEnd);
        EXPECT_EQ(k.getTextBoxPosition(), juce::Slider::TextBoxAbove);
        EXPECT_FALSE(k.isTextBoxEditable());
        EXPECT_EQ(k.getTextBoxWidth(), 100);
        EXPECT_EQ(k.getTextBoxHeight(), 25);
        EXPECT_EQ(k.getTextValueSuffix(), expected.suffix);

        EXPECT_EQ(k.findColour(juce::Slider::rotarySliderFillColourId).getARGB(), expected.section);
        EXPECT_EQ(k.findColour(juce::Slider::textBoxBackgroundColourId).getARGB(), expected.section);
        EXPECT_EQ(k.findColour(juce::Slider::textBoxOutlineColourId).getARGB(), expected.section);
        EXPECT_EQ(k.findColour(juce::Slider::textBoxTextColourId).getARGB(), expected.valueText);
        EXPECT_EQ(k.findColour(juce::Slider::thumbColourId), juce::Colours::white);
        EXPECT_EQ(k.findColour(juce::Slider::rotarySliderOutlineColourId), juce::Colours::grey);
        EXPECT_EQ(k.findColour(juce::Slider::textBoxHighlightColourId), juce::Colours::purple);

        // Bound to its parameter both ways: range, default on double-click, value text, and moves.
        auto* parameter = processor->apvts.getParameter(expected.parameterId);
        ASSERT_NE(parameter, nullptr);
        const auto range = processor->apvts.getParameterRange(expected.parameterId);
        EXPECT_DOUBLE_EQ(k.getMinimum(), range.start);
        EXPECT_DOUBLE_EQ(k.getMaximum(), range.end);
        // The default is stored normalised, so it is mapped back into the knob's range first; the
        // 1e-4 tolerance absorbs float rounding.
        EXPECT_NEAR(k.getDoubleClickReturnValue(), range.convertFrom0to1(parameter->getDefaultValue()), 1e-4);
        // The knob shows the parameter's own text plus the suffix: 75 on knob 27 reads "75%
        // Master".
        EXPECT_EQ(k.getTextFromValue(k.getValue()), parameter->getCurrentValueAsText() + expected.suffix);
        // A synchronous move to the maximum must reach the parameter at once as normalised 1; each
        // parameter stays at its maximum for the rest of this test.
        k.setValue(range.end, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ(parameter->getValue(), 1.0f);
    }
}

// Some values show words rather than numbers, and the suffix still follows them.
TEST_F(EditorLayout, KnobValueTextsCarryTheirSuffixes)
{
    const struct
    {
        int knobNumber;
        double value;
        const char* text;
    } cases[] = {
        {1, 2.0, "Sawtooth Wave"}, {16, 2.0, "N-Rev Type"}, {0, 17.0, "All Harmonics"},
        {27, 75.0, "75% Master"},  {15, 30.0, "30 Size"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(knob(c.knobNumber).getTextFromValue(c.value), c.text);
}

TEST_F(EditorLayout, OnScreenKeyboard)
{
    auto& k = keyboard();
    // It spans the full width along the bottom 125 pixels: 350 + 125 = 475, the window height.
    EXPECT_EQ(k.getBounds(), juce::Rectangle<int>(0, 350, 1100, 125));
    EXPECT_EQ(k.getOrientation(), juce::MidiKeyboardComponent::horizontalKeyboard);
    EXPECT_FLOAT_EQ(k.getKeyWidth(), 50.0f);
    EXPECT_FLOAT_EQ(k.getBlackNoteLengthProportion(), 0.5f);
    EXPECT_EQ(k.getScrollButtonWidth(), 10);
    EXPECT_EQ(k.getRangeStart(), 36);
    EXPECT_EQ(k.getRangeEnd(), 108);
    EXPECT_EQ(k.getLowestVisibleKey(), 59);
    EXPECT_EQ(k.findColour(juce::MidiKeyboardComponent::keyDownOverlayColourId).getARGB(), 0xffaac8ffu);
    EXPECT_EQ(k.findColour(juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId).getARGB(), 0xaac8ff0fu);

    // It scrolls no lower than 36.
    k.setLowestVisibleKey(20);
    // A request below the range start is clamped to 36.
    EXPECT_EQ(k.getLowestVisibleKey(), 36);
}

TEST_F(EditorLayout, LogosStartAtTheTopCentre)
{
    const auto& children = editor->getChildren();
    // Each logo is 300 wide at x 400, so its centre is at 550, half of the 1100-pixel window.
    EXPECT_EQ(children[7]->getBounds(), juce::Rectangle<int>(400, 0, 300, 45));
    EXPECT_EQ(children[8]->getBounds(), juce::Rectangle<int>(400, 0, 300, 25));
    EXPECT_EQ(children[9]->getBounds(), juce::Rectangle<int>(400, 0, 300, 25));
}

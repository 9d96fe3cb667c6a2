/*
 * Checks the ten built-in presets against names and values written out here independently of the
 * editor's table. The document test rebuilds each preset's text with expectedDocument and compares
 * it byte for byte. It then parses the text to check that the PARAM ids run in strictly ascending
 * order and match parameterTable's ids. The editor tests move every parameter with
 * scatterParameters and click a preset button by name. They then compare the label text, and each
 * parameter against the expected text read as a float. A fresh editor's label reads "Presets", and
 * its first step acts as if preset 0 were current.
 */
#include "BuiltInPresets.h"
#include "EditorFixture.h"
#include "ParameterTable.h"

#include <array>
#include <set>

namespace
{
using Presets = EditorFixture;

// The presets as they were published, written out here once so that a mistyped value in the editor's
// own table shows up as a difference instead of being read back from it.
const std::array<const char*, 10> expectedNames{
    "Welcome Home", "Organ",  "Broken",     "Filter Me", "Pluck",
    "Repeater",     "Square", "Squawk Box", "Whale",     "Give me a Sine",
};

// One parameter's value text in all ten presets. It is kept as text so the document test can
// compare it byte for byte while expectPresetApplied parses it.
struct ExpectedRow
{
    const char* parameterId;
    std::array<const char*, 10> values; // by preset index, as the document writes them
};

// clang-format off
const ExpectedRow expectedValues[30] = {
    // id                    0 Welcome Home, 1 Organ, 2 Broken, 3 Filter Me, 4 Pluck, 5 Repeater, 6 Square,
    //                       7 Squawk Box, 8 Whale, 9 Give me a Sine
    {"attack",             {"8.0", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0", "8.0"}},
    {"decay",              {"200.0", "200.0", "200.0", "200.0", "150.9199981689453", "200.0", "200.0", "200.0", "200.0", "200.0"}},
    {"delayFeedback",      {"50.0", "50.0", "50.0", "50.0", "50.0", "100.0", "100.0", "50.0", "50.0", "0.0"}},
    {"delayMix",           {"10.0", "10.0", "0.0", "0.0", "0.0", "100.0", "20.0", "0.0", "10.0", "0.0"}},
    {"delayTime",          {"500.0", "500.0", "500.0", "500.0", "500.0", "333.0", "300.0", "500.0", "500.0", "10.0"}},
    {"filterCutoff",       {"500.0", "500.0", "500.0", "420.0", "500.0", "500.0", "500.0", "500.0", "100.0", "100.0"}},
    {"filterMix",          {"0.0", "0.0", "0.0", "100.0", "0.0", "0.0", "0.0", "0.0", "0.0", "0.0"}},
    {"filterResonance",    {"90.0", "90.0", "90.0", "100.0", "90.0", "90.0", "90.0", "90.0", "0.0", "0.0"}},
    {"nHarmonics",         {"17.0", "4.0", "17.0", "17.0", "17.0", "17.0", "17.0", "17.0", "17.0", "17.0"}},
    {"osc1Volume",         {"50.0", "75.0", "50.0", "80.0", "50.0", "50.0", "50.0", "50.0", "50.0", "85.0"}},
    {"osc1Waveform",       {"2.0", "2.0", "1.0", "2.0", "2.0", "2.0", "3.0", "2.0", "1.0", "1.0"}},
    {"osc2Tuning",         {"0.99", "0.5", "0.9900000095367432", "0.5", "0.9900000095367432", "2.0", "0.9900000095367432", "1.990000009536743", "0.5", "0.5"}},
    {"osc2Volume",         {"50.0", "70.0", "50.0", "80.0", "50.0", "50.0", "50.0", "50.0", "50.0", "0.0"}},
    {"osc2Waveform",       {"2.0", "2.0", "1.0", "2.0", "2.0", "2.0", "3.0", "2.0", "1.0", "0.0"}},
    {"osc3Tuning",         {"1.01", "1.5", "1.5", "2.0", "2.0", "2.0", "1.009999990463257", "2.0", "2.0", "0.5"}},
    {"osc3Volume",         {"50.0", "50.0", "50.0", "80.0", "50.0", "30.0", "50.0", "50.0", "50.0", "0.0"}},
    {"osc3Waveform",       {"2.0", "3.0", "1.0", "2.0", "2.0", "3.0", "3.0", "2.0", "1.0", "0.0"}},
    {"release",            {"8.0", "8.0", "8.0", "8.0", "8.100000381469727", "8.0", "8.0", "8.0", "8.0", "8.0"}},
    {"reverbMix",          {"25.0", "20.0", "0.0", "0.0", "0.0", "25.0", "25.0", "70.0", "20.0", "0.0"}},
    {"reverbSize",         {"30.0", "54.0", "30.0", "30.0", "30.0", "100.0", "80.0", "100.0", "35.0", "0.0"}},
    {"reverbType",         {"1.0", "2.0", "1.0", "1.0", "2.0", "3.0", "3.0", "0.0", "2.0", "0.0"}},
    {"sampleRecuder",      {"0.0", "0.0", "25.0", "0.0", "0.0", "0.0", "0.0", "5.0", "0.0", "0.0"}},
    {"stereoTremeloDepth", {"75.0", "75.0", "100.0", "75.0", "75.0", "75.0", "75.0", "75.0", "0.0", "0.0"}},
    {"stereoTremeloMix",   {"0.0", "0.0", "49.0", "0.0", "0.0", "0.0", "25.0", "0.0", "0.0", "0.0"}},
    {"stereoTremeloSpeed", {"3.0", "3.0", "3.0", "3.0", "3.0", "3.0", "3.0", "3.0", "0.25", "0.25"}},
    {"sustain",            {"75.0", "75.0", "75.0", "75.0", "0.0", "0.0", "75.0", "75.0", "75.0", "75.0"}},
    {"tremeloDepth",       {"75.0", "75.0", "100.0", "75.0", "75.0", "75.0", "75.0", "75.0", "0.0", "0.0"}},
    {"tremeloMix",         {"25.0", "13.0", "57.0", "0.0", "0.0", "25.0", "25.0", "20.0", "0.0", "0.0"}},
    {"tremeloSpeed",       {"8.0", "3.0", "13.0", "8.0", "8.0", "8.0", "4.5", "2.5", "0.25", "0.25"}},
    {"volume",             {"75.0", "75.0", "75.0", "80.0", "75.0", "75.0", "75.0", "75.0", "75.0", "75.0"}},
};
// clang-format on

// The whole document, byte for byte: every parameter in the order above, each value as written.
juce::String expectedDocument(int presetIndex)
{
    // Elements follow one another with nothing between them, so preset 0's text begins with
    // exactly 40 characters: "<PARAMS>" plus the attack element.
    juce::String text("<PARAMS>");
    for (const auto& row : expectedValues)
        text << "<PARAM id=\"" << row.parameterId << "\" value=\"" << row.values[(size_t)presetIndex]
             << "\"/>";
    return text + "</PARAMS>";
}

// Every knob moved somewhere no preset puts it, so a value left unset shows.
void scatterParameters(juce::AudioProcessorValueTreeState& apvts)
{
    // 0.37 is a normalised value, so each parameter lands at its own place within its range.
    for (const auto& spec : parameterTable)
        apvts.getParameter(spec.id)->setValueNotifyingHost(0.37f);
}

void expectPresetApplied(VessaSynthAudioProcessor& processor, int presetIndex)
{
    for (const auto& row : expectedValues)
    {
        // Parsed with getFloatValue, so "0.99" and "0.9900000095367432" expect the same float.
        const float expected = juce::String(row.values[(size_t)presetIndex]).getFloatValue();
        // The tolerance grows with the value: 1e-4 up to a value of 1, then 1e-4 times the value,
        // so 500.0 allows 0.05.
        EXPECT_NEAR(processor.apvts.getRawParameterValue(row.parameterId)->load(), expected,
                    1e-4f * std::max(1.0f, expected))
            << "preset " << presetIndex << ", " << row.parameterId;
    }
}
} // namespace

TEST(BuiltInPresetDocuments, OneLineParamsDocumentsNamingEveryParameterOnce)
{
    // The ids parameterTable declares; each document must name exactly this set.
    std::set<juce::String> parameterIds;
    for (const auto& spec : parameterTable)
        parameterIds.insert(spec.id);

    ASSERT_EQ(builtInPresets().size(), 10u);
    for (size_t index = 0; index < builtInPresets().size(); ++index)
    {
        const auto& preset = builtInPresets()[index];
        SCOPED_TRACE(preset.name);
        EXPECT_EQ(preset.name, juce::String(expectedNames[index]));
        // Byte-for-byte comparison with the rebuilt text, which fixes spacing, attribute order and
        // each value's exact digits.
        EXPECT_EQ(preset.document, expectedDocument((int)index));
        EXPECT_FALSE(preset.document.containsAnyOf("\r\n"));
        EXPECT_TRUE(
            preset.document.startsWith("<PARAMS><PARAM id=\"attack\" value=\"8.0\"/><PARAM id=\"decay\""));
        EXPECT_TRUE(preset.document.endsWith("\"/></PARAMS>"));

        const auto xml = juce::parseXML(preset.document);
        ASSERT_NE(xml, nullptr);
        EXPECT_EQ(xml->getTagName(), "PARAMS");
        std::set<juce::String> seen;
        juce::String previous;
        for (auto* param : xml->getChildIterator())
        {
            EXPECT_EQ(param->getTagName(), "PARAM");
            const auto id = param->getStringAttribute("id");
            // previous starts empty, so any non-empty first id passes. After that, strict order
            // also rejects a repeated id.
            EXPECT_GT(id.compare(previous), 0) << "ascending byte order: " << id;
            previous = id;
            seen.insert(id);
        }
        // Set equality catches both an id the document leaves out and one the table lacks.
        EXPECT_EQ(seen, parameterIds);
    }
    EXPECT_EQ(builtInPresets()[0].document.substring(0, 40), "<PARAMS><PARAM id=\"attack\" value=\"8.0\"/>");
    // Preset 2 keeps the long float text, which a later test compares with preset 0's short
    // "0.99".
    EXPECT_TRUE(
        builtInPresets()[2].document.contains("<PARAM id=\"osc2Tuning\" value=\"0.9900000095367432\"/>"));
}

TEST_F(Presets, UpButtonWalksAllTenAndEachSetsAllThirtyParameters)
{
    for (int step = 1; step <= 10; ++step)
    {
        // A fresh editor's first ">" shows index 1, so step 10 lands back on 0.
        const int index = step % 10; // ">" from 9 wraps to 0
        // Scattered before every click, so each check reads values set by that click and not ones
        // left over from the previous preset.
        scatterParameters(processor->apvts);
        click("Preset Up Button");
        EXPECT_EQ(button("Preset Label Button").getButtonText(), juce::String(expectedNames[(size_t)index]));
        expectPresetApplied(*processor, index);
    }
}

TEST_F(Presets, KnobsFollowAPreset)
{
    // From a fresh editor, "<" wraps to index 9.
    click("Preset Down Button");                  // "Give me a Sine"
    EXPECT_EQ(knob(0).getValue(), 17.0);          // nHarmonics
    EXPECT_EQ(knob(4).getValue(), 0.0);           // osc2Waveform
    EXPECT_NEAR(knob(21).getValue(), 0.25, 1e-6); // stereoTremeloSpeed
    EXPECT_EQ(knob(1).getTextFromValue(knob(1).getValue()), "Sine Wave");
}

TEST_F(Presets, FromAFreshEditorEachControlAppliesItsPreset)
{
    const struct
    {
        const char* button;
        int index;
    } cases[] = {{"Preset Up Button", 1}, {"Preset Down Button", 9}, {"Preset Label Button", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        // The old editor is destroyed before the new one is built on the same processor, so each
        // case starts from a fresh editor's preset state.
        editor.reset();
        editor = std::make_unique<VessaSynthAudioProcessorEditor>(*processor);
        EXPECT_EQ(button("Preset Label Button").getButtonText(), "Presets");
        scatterParameters(processor->apvts);
        click(c.button);
        EXPECT_EQ(button("Preset Label Button").getButtonText(),
                  juce::String(expectedNames[(size_t)c.index]));
        expectPresetApplied(*processor, c.index);
    }
}

TEST_F(Presets, DownButtonWrapsFromZeroToNine)
{
    click("Preset Up Button");
    click("Preset Down Button");
    EXPECT_EQ(button("Preset Label Button").getButtonText(), "Welcome Home");
    click("Preset Down Button");
    EXPECT_EQ(button("Preset Label Button").getButtonText(), "Give me a Sine");
}

TEST_F(Presets, LabelReappliesThePresetAndReturnsMovedKnobs)
{
    click("Preset Up Button"); // "Organ"
    // sendNotificationSync moves the parameter before setValue returns, as the assertion below
    // relies on.
    knob(0).setValue(9.0, juce::sendNotificationSync);
    knob(27).setValue(10.0, juce::sendNotificationSync);
    ASSERT_EQ(parameterValue("nHarmonics"), 9.0f);
    EXPECT_EQ(button("Preset Label Button").getButtonText(), "Organ") << "the label keeps the name";

    // Clicking the label applies the named preset again, returning the moved knobs to Organ's
    // values.
    click("Preset Label Button");
    EXPECT_EQ(button("Preset Label Button").getButtonText(), "Organ");
    EXPECT_EQ(parameterValue("nHarmonics"), 4.0f);
    EXPECT_EQ(knob(0).getValue(), 4.0);
    EXPECT_EQ(knob(27).getValue(), 75.0);
    expectPresetApplied(*processor, 1);
}

TEST_F(Presets, LongAndShortFloatTextsSetTheSameValue)
{
    click("Preset Label Button"); // "Welcome Home": osc2Tuning "0.99"
    const float shortForm = parameterValue("osc2Tuning");
    click("Preset Up Button");
    click("Preset Up Button"); // "Broken": "0.9900000095367432"
    // Compared exactly: both texts must give the very same float.
    EXPECT_EQ(parameterValue("osc2Tuning"), shortForm);
}

TEST_F(Presets, ApplyingAPresetStopsNoNote)
{
    processor->requestNoteOn(60, 100);
    ASSERT_EQ(renderAndReadNotes(), std::vector<int>{60});
    // The note started before the click must still sound after the preset is applied.
    click("Preset Down Button");
    EXPECT_EQ(renderAndReadNotes(), std::vector<int>{60});
}

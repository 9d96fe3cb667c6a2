#include "BuiltInPresets.h"
#include "EditorFixture.h"
#include "ParameterTable.h"

#include <set>

namespace
{
using Presets = EditorFixture;

// Every knob moved somewhere no preset puts it, so a value left unset shows.
void scatterParameters(juce::AudioProcessorValueTreeState& apvts)
{
    for (const auto& spec : parameterTable)
        apvts.getParameter(spec.id)->setValueNotifyingHost(0.37f);
}

void expectPresetApplied(VessaSynthAudioProcessor& processor, int presetIndex)
{
    for (const auto& row : builtInPresetValues)
    {
        const float expected = juce::String(row.values[(size_t)presetIndex]).getFloatValue();
        EXPECT_NEAR(processor.apvts.getRawParameterValue(row.parameterId)->load(), expected,
                    1e-4f * std::max(1.0f, expected))
            << "preset " << presetIndex << ", " << row.parameterId;
    }
}
} // namespace

TEST(BuiltInPresetDocuments, OneLineParamsDocumentsNamingEveryParameterOnce)
{
    std::set<juce::String> parameterIds;
    for (const auto& spec : parameterTable)
        parameterIds.insert(spec.id);

    ASSERT_EQ(builtInPresets().size(), 10u);
    for (const auto& preset : builtInPresets())
    {
        SCOPED_TRACE(preset.name);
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
            EXPECT_GT(id.compare(previous), 0) << "ascending byte order: " << id;
            previous = id;
            seen.insert(id);
        }
        EXPECT_EQ(seen, parameterIds);
    }
    EXPECT_EQ(builtInPresets()[0].document.substring(0, 40), "<PARAMS><PARAM id=\"attack\" value=\"8.0\"/>");
    EXPECT_TRUE(
        builtInPresets()[2].document.contains("<PARAM id=\"osc2Tuning\" value=\"0.9900000095367432\"/>"));
}

TEST_F(Presets, UpButtonWalksAllTenAndEachSetsAllThirtyParameters)
{
    for (int step = 1; step <= 10; ++step)
    {
        const int index = step % 10; // ">" from 9 wraps to 0
        scatterParameters(processor->apvts);
        click("Preset Up Button");
        EXPECT_EQ(button("Preset Label Button").getButtonText(), builtInPresetNames[(size_t)index]);
        expectPresetApplied(*processor, index);
    }
}

TEST_F(Presets, KnobsFollowAPreset)
{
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
        editor.reset();
        editor = std::make_unique<VessaSynthAudioProcessorEditor>(*processor);
        EXPECT_EQ(button("Preset Label Button").getButtonText(), "Presets");
        scatterParameters(processor->apvts);
        click(c.button);
        EXPECT_EQ(button("Preset Label Button").getButtonText(), builtInPresetNames[(size_t)c.index]);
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
    knob(0).setValue(9.0, juce::sendNotificationSync);
    knob(27).setValue(10.0, juce::sendNotificationSync);
    ASSERT_EQ(parameterValue("nHarmonics"), 9.0f);
    EXPECT_EQ(button("Preset Label Button").getButtonText(), "Organ") << "the label keeps the name";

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
    EXPECT_EQ(parameterValue("osc2Tuning"), shortForm);
}

TEST_F(Presets, ApplyingAPresetStopsNoNote)
{
    processor->requestNoteOn(60, 100);
    ASSERT_EQ(renderAndReadNotes(), std::vector<int>{60});
    click("Preset Down Button");
    EXPECT_EQ(renderAndReadNotes(), std::vector<int>{60});
}

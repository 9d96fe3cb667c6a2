/*
 * Clicks the editor's selector buttons by name and reads back both the label text and the
 * processor's atomic channelMode. The channel-mode arrows step through Stereo, Mono, Mono Left and
 * Mono Right (modes 0 to 3) in a ring. The label button is inert, a new editor shows Stereo
 * whatever mode is stored, and Stop releases voices without moving either selector.
 */
#include "EditorFixture.h"

namespace
{
using Selectors = EditorFixture;
} // namespace

TEST_F(Selectors, ChannelModeArrowsWrapAndWriteTheProcessor)
{
    // Four Up clicks go once round the ring from Stereo back to Stereo, then four Down clicks go
    // round the other way, so both wrap points are crossed.
    const struct
    {
        const char* button;
        const char* label;
        int mode;
    } clicks[] = {
        {"Mono Stereo Up Button", "Mono", 1},         {"Mono Stereo Up Button", "Mono Left", 2},
        {"Mono Stereo Up Button", "Mono Right", 3},   {"Mono Stereo Up Button", "Stereo", 0},
        {"Mono Stereo Down Button", "Mono Right", 3}, {"Mono Stereo Down Button", "Mono Left", 2},
        {"Mono Stereo Down Button", "Mono", 1},       {"Mono Stereo Down Button", "Stereo", 0},
    };
    for (const auto& c : clicks)
    {
        processor->channelMode.store(-7); // shows that this very click wrote it
        click(c.button);
        EXPECT_EQ(button("Mono Stereo Label Button").getButtonText(), c.label) << c.button;
        EXPECT_EQ(processor->channelMode.load(), c.mode) << c.button;
    }
}

TEST_F(Selectors, ChannelModeLabelDoesNothing)
{
    click("Mono Stereo Up Button");
    // The stored mode is changed behind the editor's back; clicking the label must neither relabel
    // it nor rewrite the 3.
    processor->channelMode.store(3);
    click("Mono Stereo Label Button");
    EXPECT_EQ(button("Mono Stereo Label Button").getButtonText(), "Mono");
    EXPECT_EQ(processor->channelMode.load(), 3);
}

TEST_F(Selectors, ANewEditorStartsAtStereoWhateverTheProcessorHolds)
{
    processor->channelMode.store(2);
    editor.reset();
    editor = std::make_unique<VessaSynthAudioProcessorEditor>(*processor);
    EXPECT_EQ(button("Mono Stereo Label Button").getButtonText(), "Stereo");
    EXPECT_EQ(processor->channelMode.load(), 2);
    click("Mono Stereo Up Button");
    EXPECT_EQ(processor->channelMode.load(), 1) << "the editor counts from its own Stereo";
}

TEST_F(Selectors, StopButtonReleasesEveryVoiceAndLeavesTheSelectorsAlone)
{
    click("Preset Up Button");
    click("Mono Stereo Up Button");
    for (int note : {60, 64, 67})
        processor->requestNoteOn(note, 100);
    ASSERT_EQ(renderAndReadNotes(), (std::vector<int>{60, 64, 67}));

    click("Stop Button");
    EXPECT_TRUE(renderAndReadNotes().empty());
    EXPECT_EQ(button("Preset Label Button").getButtonText(), "Organ");
    EXPECT_EQ(button("Mono Stereo Label Button").getButtonText(), "Mono");
    EXPECT_EQ(processor->channelMode.load(), 1);

    // The preset index did not move: ">" goes on from "Organ".
    click("Preset Up Button");
    EXPECT_EQ(button("Preset Label Button").getButtonText(), "Broken");
}

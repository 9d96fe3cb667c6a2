/*
 * Drives the editor's timerCallback by hand and checks what one tick does: it centres the logo
 * components at level 0, draws the waveform from the processor's output once a note sounds, and
 * gives the keyboard focus on the first tick where the window shows. The focus test uses
 * EditorWindowFixture, whose showInAWindow, pumpFor, pumpUntil and sendClick let the message loop
 * run between ticks.
 */
#include "EditorFixture.h"
#include "EditorWindow.h"
#include "WaveformLogoComponent.h"

namespace
{
using RefreshTimer = EditorFixture;

// Snapshots the component and scans one pixel column from top to bottom. It returns true at the
// first pixel that is both mostly opaque (alpha above 128) and bright (brightness above 0.5), so a
// black line does not count as visible.
bool hasVisibleLine(juce::Component& logo, int x)
{
    const auto image = logo.createComponentSnapshot(logo.getLocalBounds(), false);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto pixel = image.getPixelAt(x, y);
        if (pixel.getAlpha() > 128 && pixel.getBrightness() > 0.5f)
            return true;
    }
    return false;
}
} // namespace

TEST_F(RefreshTimer, TickInSilenceCentresTheLogos)
{
    editor->timerCallback();
    const auto& children = editor->getChildren();
    // Level 0: the name's centre at (width / 2, 22), the waveform's at (width / 2, 45 / 2).
    EXPECT_EQ(children[8]->getBounds().getCentre(), juce::Point<int>(550, 22));
    EXPECT_EQ(children[9]->getBounds().getCentre(), juce::Point<int>(550, 22));
    EXPECT_EQ(children[7]->getBounds().getCentre(), juce::Point<int>(550, 22));
}

TEST_F(RefreshTimer, TickShowsTheLastBlockWhileThereIsSound)
{
    auto* waveform = childrenOfType<WaveformLogoComponent>().at(0);
    editor->timerCallback();
    EXPECT_FALSE(hasVisibleLine(*waveform, 150)) << "silence draws the line in black";

    processor->requestNoteOn(81, 127);
    for (int i = 0; i < 20; ++i)
        renderAndReadNotes();
    ASSERT_GT(processor->outputLevel.load(), 0.002f);
    editor->timerCallback();
    EXPECT_TRUE(hasVisibleLine(*waveform, 150));
}

namespace
{
using RefreshTimerInAWindow = EditorWindowFixture;
} // namespace

TEST_F(RefreshTimerInAWindow, KeyboardTakesTheFocusOnTheFirstTickItIsShowingAndNeverAgain)
{
    editor->timerCallback();
    EXPECT_FALSE(keyboard().hasKeyboardFocus(false)) << "the window is not showing, so no focus is taken";

    ASSERT_NO_FATAL_FAILURE(showInAWindow());
    editor->timerCallback();
    EXPECT_TRUE(keyboard().hasKeyboardFocus(false)) << "the first tick with the window showing";
    pumpFor(200); // the window's focus event, and more ticks
    EXPECT_TRUE(keyboard().hasKeyboardFocus(false)) << "held until something else takes it";

    sendClick({20, 200}); // the editor's background takes the focus
    ASSERT_TRUE(pumpUntil([this] { return editor->hasKeyboardFocus(false); }));
    editor->timerCallback();
    pumpFor(200); // and the timer's own ticks
    EXPECT_TRUE(editor->hasKeyboardFocus(false)) << "a later tick does not take the focus back";
}

#include "PluginHost.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable("DISPLAY", {}).isNotEmpty();
}

// The top-level windows of the X server, one line each with its name in quotes.
juce::String topLevelWindows()
{
    juce::ChildProcess xwininfo;
    if (!xwininfo.start(juce::StringArray{"xwininfo", "-root", "-children"}))
        return {};
    return xwininfo.readAllProcessOutput();
}

class HostEditorTest : public ::testing::TestWithParam<std::string>
{
  protected:
    juce::String formatName() const { return GetParam(); }
};

TEST_P(HostEditorTest, OpensInAHostWindowAtItsFixedSize)
{
    ASSERT_TRUE(hasDisplay()) << "plug-in windows need an X server: run under xvfb-run";
    const auto instance = PluginHost::get().load(formatName());
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor(instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->setName("Host window"); // not the Standalone's title, which another test looks for
    editor->addToDesktop(juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible(true);
    pumpMessages(500);

    EXPECT_TRUE(editor->isShowing());
    EXPECT_NE(editor->getPeer(), nullptr);
    EXPECT_EQ(editor->getWidth(), 1100);
    EXPECT_EQ(editor->getHeight(), 475);

    // A host deletes the editor before the instance, while its window still shows. It does so from
    // the message queue, behind the callbacks already waiting there: JUCE 7's host side of an LV2
    // window queues one, holding a bare pointer to itself, whenever the plug-in's window moves.
    bool deleted = false;
    juce::MessageManager::callAsync(
        [doomed = editor.release(), &deleted]
        {
            delete doomed;
            deleted = true;
        });
    while (!deleted)
        pumpMessages(50);
    pumpMessages(100); // the window's last events
}

INSTANTIATE_TEST_SUITE_P(Host, HostEditorTest, ::testing::ValuesIn(PluginHost::formatNames()),
                         [](const auto& info) { return info.param; });

TEST(HostStandaloneTest, StartsAndShowsItsWindow)
{
    ASSERT_TRUE(hasDisplay()) << "the Standalone needs an X server: run under xvfb-run";

    juce::ChildProcess app;
    ASSERT_TRUE(app.start(juce::StringArray{VESSA_STANDALONE_APP}, 0)) << VESSA_STANDALONE_APP;

    bool windowShown = false;
    for (int waited = 0; waited < 10000 && !windowShown && app.isRunning(); waited += 250)
    {
        juce::Thread::sleep(250);
        windowShown = topLevelWindows().contains("\"Vessa Synth\":");
    }
    juce::Thread::sleep(2000); // still up a while after its window came

    EXPECT_TRUE(windowShown) << topLevelWindows();
    EXPECT_TRUE(app.isRunning()) << "the Standalone exited with code " << app.getExitCode();
    app.kill();
}
} // namespace

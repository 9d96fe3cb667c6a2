#pragma once

#include "EditorFixture.h"

#include <functional>
#include <memory>

/** The editor in a window of its own on the X server, with input sent to that window as X events. The
    framework reads them in its own event loop and routes them as it routes a person's typing and
    clicking: by the window's keyboard focus, through its own key-state table. Tests built on it take the
    X server's one input focus, so their suites are named ...InAWindow and run apart from other windows
    (see the tests' build file). */
class EditorWindowFixture : public EditorFixture
{
  protected:
    EditorWindowFixture();
    ~EditorWindowFixture() override;

    /** Puts the editor in a window of its own, as a host does, and gives that window the input focus as
        a window manager does; handles no message (so no timer tick) yet. */
    void showInAWindow();

    /** Runs the message loop, timers included, until the condition holds or two seconds have passed;
        returns the condition. */
    bool pumpUntil(const std::function<bool()>& condition);
    void pumpFor(int milliseconds);

    /** The key that types this character (no modifier keys), going down or up. */
    void sendKey(juce::juce_wchar character, bool down);
    /** A left click, down and up, at a point in the editor. */
    void sendClick(juce::Point<int> where);

  private:
    unsigned long windowHandle();

    struct XConnection;
    std::unique_ptr<XConnection> x;
    std::unique_ptr<juce::Component> window; // a host's window: the editor's parent, wanting no focus itself
};

#include "EditorWindow.h"

// After JUCE: Xlib's macros (KeyPress, None, Bool) would clash with JUCE's names.
#include <X11/Xlib.h>

namespace
{
// Xlib's default handler ends the process; a window on a bare X server raises harmless errors (a
// property that a window manager would have named). JUCE sets its own only inside its applications.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}
} // namespace

// A connection of the test's own, as another X client (a person's keyboard, through the server) would have.
struct EditorWindowFixture::XConnection
{
    Display* display = XOpenDisplay(nullptr);
    Time time = 1000; // each event later than the last, as the server stamps them

    ~XConnection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
};

EditorWindowFixture::EditorWindowFixture() : x(std::make_unique<XConnection>())
{
    XSetErrorHandler(ignoreXError);
}

EditorWindowFixture::~EditorWindowFixture()
{
    // The editor and its window go before the connection that talked to them.
    editor.reset();
    window.reset();
}

void EditorWindowFixture::showInAWindow()
{
    ASSERT_NE(x->display, nullptr) << "a window needs an X server: run under xvfb-run";
    window = std::make_unique<juce::Component>();
    window->setSize(editor->getWidth(), editor->getHeight());
    window->addAndMakeVisible(*editor);
    window->addToDesktop(0);
    window->setVisible(true);
    ASSERT_TRUE(editor->isShowing());

    // A window manager gives a new window the input focus; the framework hears of it in an event.
    XSetInputFocus(x->display, windowHandle(), RevertToParent, CurrentTime);
    XSync(x->display, False);
}

unsigned long EditorWindowFixture::windowHandle()
{
    return (unsigned long)(juce::pointer_sized_uint)window->getPeer()->getNativeHandle();
}

bool EditorWindowFixture::pumpUntil(const std::function<bool()>& condition)
{
    const auto deadline = juce::Time::getMillisecondCounter() + 2000;
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        pumpFor(5);
    }
    return true;
}

void EditorWindowFixture::pumpFor(int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)milliseconds;
    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue(true))
            juce::Thread::sleep(1);
}

void EditorWindowFixture::sendKey(juce::juce_wchar character, bool down)
{
    const auto target = (Window)windowHandle();
    XKeyEvent event{};
    event.type = down ? KeyPress : KeyRelease;
    event.display = x->display;
    event.window = target;
    event.root = DefaultRootWindow(x->display);
    event.time = x->time += 10;
    event.x = event.y = event.x_root = event.y_root = 1;
    event.keycode = XKeysymToKeycode(x->display, (KeySym)character); // Latin-1 keysyms are the characters
    event.same_screen = True;
    ASSERT_NE(event.keycode, 0u) << "no key types " << (int)character;
    XSendEvent(x->display, target, False, down ? KeyPressMask : KeyReleaseMask, (XEvent*)&event);
    XSync(x->display, False);
}

void EditorWindowFixture::sendClick(juce::Point<int> where)
{
    const auto target = (Window)windowHandle();
    for (const bool down : {true, false})
    {
        XButtonEvent event{};
        event.type = down ? ButtonPress : ButtonRelease;
        event.display = x->display;
        event.window = target;
        event.root = DefaultRootWindow(x->display);
        event.time = x->time += 10;
        event.x = event.x_root = where.x;
        event.y = event.y_root = where.y;
        event.state = down ? 0 : Button1Mask;
        event.button = Button1;
        event.same_screen = True;
        XSendEvent(x->display, target, False, down ? ButtonPressMask : ButtonReleaseMask, (XEvent*)&event);
        XSync(x->display, False);
    }
}

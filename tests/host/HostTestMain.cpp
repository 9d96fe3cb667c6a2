#include "PluginHost.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

// After JUCE: Xlib's macros (None, Bool, Status) would clash with JUCE's names.
#include <X11/Xlib.h>

namespace
{
// Xlib's default handler ends the process; plug-in windows on Xvfb raise harmless errors (a
// property a window manager would have set, a window already gone). JUCE installs its own handler
// only inside a JUCE application, not in a host like this one.
int ignoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The message thread and the formats must outlive every test and be gone before main returns.
class HostEnvironment final : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        juce = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        host = std::make_unique<PluginHost>();
    }

    void TearDown() override
    {
        host.reset();
        juce.reset();
    }

  private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> juce;
    std::unique_ptr<PluginHost> host;
};
} // namespace

int main(int argc, char** argv)
{
    XSetErrorHandler(ignoreXError);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new HostEnvironment());
    return RUN_ALL_TESTS();
}

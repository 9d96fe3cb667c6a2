#pragma once

#include <juce_events/juce_events.h>
#include <optional>

/** Keeps the plug-in's message thread between messages from the moment it is engaged until this
    object is destroyed. Hosts may destroy a processor off that thread (JUCE's LV2 and VST3 wrappers
    on Linux run their own message thread), where timers of the processor's members (the parameter
    state's, the note queue's) fire; as the processor's first member, engaged in its destructor, it
    keeps every other member's teardown clear of those callbacks. On the message thread it is free. */
class MessageThreadHold final
{
public:
    MessageThreadHold() = default;

    /** Blocks until the message thread is between messages, then holds it there. */
    void engage();

private:
    std::optional<juce::MessageManagerLock> lock;

    JUCE_DECLARE_NON_COPYABLE(MessageThreadHold)
};

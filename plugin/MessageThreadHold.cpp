#include "MessageThreadHold.h"

void MessageThreadHold::engage()
{
    // Without a message manager there is no message thread, and nothing to wait for.
    if (juce::MessageManager::getInstanceWithoutCreating() != nullptr && !lock.has_value())
        lock.emplace();
}

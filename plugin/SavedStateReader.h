#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <string_view>

/** Reads a saved block ("VC2!", length, XML text, zero byte) as the framework does, except that a text
    cut short is refused. The framework's parser accepts a text that ends inside the root's start or end
    tag (as hosts deliver it when they cut the data or pad it with zero bytes), which would reset every
    parameter that the lost part named. */
class SavedStateReader final
{
  public:
    SavedStateReader() = delete;

    /** The document in the block, or nothing when the block is foreign, damaged or cut short. */
    static std::unique_ptr<juce::XmlElement> read(const void* data, int sizeInBytes);

    /** True when the text's root element ends within it: its end tag, or the "/>" of an empty root,
        is complete. */
    static bool rootElementIsClosed(std::string_view text);
};

#pragma once

#include <juce_core/juce_core.h>
#include <memory>
#include <string_view>

/** Reads a saved block ("VC2!", length, XML text, zero byte) as the framework does, except that it hands
    the framework's XML parser only a text that the parser can take safely and wholly:
    - valid UTF-8 (the parser's decoder reads past the end of a broken sequence);
    - a root element that ends within the text (the parser takes a text cut inside the root's start or
      end tag for a whole document, which would reset every parameter that the lost part named);
    - nested no deeper than a small bound (the parser recurses once per level);
    - no longer than a bound far above any saved state (the parser's time grows with the square of a
      value's references);
    - nothing on which the parser would stop with an error, or read the text otherwise than this reader
      does: a document type, a malformed reference, an attribute without a quoted value, a name
      outside ASCII. */
class SavedStateReader final
{
  public:
    SavedStateReader() = delete;

    /** The document in the block, or nothing when the block is foreign, damaged or cut short. */
    static std::unique_ptr<juce::XmlElement> read(const void* data, int sizeInBytes);

    /** A saved state is two levels deep and about 1.3 KB long; these leave room for hand-written
        documents. */
    static constexpr int deepestNesting = 16;
    static constexpr std::size_t longestText = 1 << 20;

    /** True when the text is valid UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing above
        U+10FFFF, no sequence cut short). */
    static bool isValidUtf8(std::string_view text);

    /** True when the text's root element is whole and within the nesting bound, as the framework's
        parser would walk it. */
    static bool rootElementIsWhole(std::string_view text);
};

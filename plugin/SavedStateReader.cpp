#include "SavedStateReader.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr juce::uint32 magicNumber = 0x21324356; // "VC2!", the framework's binary XML form
constexpr int headerSize = 8;

/** Walks a text the way the framework's parser walks it, and refuses it wherever the parser would meet an
    error or could read it otherwise. The parser carries on after most of its errors, with elements this
    walk would not see; so only a text that the walk accepts whole reaches the parser, which then finds the
    same elements at the same depths. */
class ParserWalk final
{
  public:
    explicit ParserWalk(std::string_view textToWalk) : text(textToWalk) {}

    bool rootElementIsWhole()
    {
        // Before the root: white space, comments and processing instructions (the declaration is one).
        bool empty = false;
        if (!skipSpace() || !startsWith("<") || !startTag(empty))
            return false;
        for (int depth = empty ? 0 : 1; depth > 0;)
        {
            // The parser skips comments and processing instructions wherever they stand in an element; but
            // before text it steps back to read all it skipped as text, and an instruction, which it can't
            // read so, makes it step back for ever.
            bool skippedInstruction = false;
            if (!skipSpace(&skippedInstruction) || at == text.size() ||
                (skippedInstruction && text[at] != '<'))
                return false;
            if (startsWith("<![CDATA["))
            {
                if (!skipPast(9, "]]>"))
                    return false;
            }
            else if (startsWith("</"))
            {
                // The parser takes any end tag for the current element's, up to its first '>'.
                if (!skipPast(2, ">"))
                    return false;
                --depth;
            }
            else if (startsWith("<"))
            {
                if (!startTag(empty))
                    return false;
                if (!empty && ++depth > SavedStateReader::deepestNesting)
                    return false;
            }
            else if (text[at] == '&')
            {
                if (!reference())
                    return false;
            }
            else
            {
                ++at;
            }
        }
        return true;
    }

  private:
    bool startsWith(std::string_view prefix) const { return text.compare(at, prefix.size(), prefix) == 0; }

    bool skipPast(std::size_t opening, std::string_view closing)
    {
        const auto end = text.find(closing, at + opening);
        if (end == std::string_view::npos)
            return false;
        at = end + closing.size();
        return true;
    }

    static bool isSpace(char c) { return c == ' ' || (c >= 9 && c <= 13); }

    static bool isLetterOrDigit(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    }

    // The parser's identifier characters in ASCII; beyond it they depend on the locale, so none is taken.
    static bool isNameChar(char c)
    {
        return isLetterOrDigit(c) || c == '_' || c == '-' || c == ':' || c == '.';
    }

    /** What the parser skips as white space: spaces, comments and processing instructions. False when one
        of those is left open; tells whether an instruction was among them. */
    bool skipSpace(bool* skippedInstruction = nullptr)
    {
        for (;;)
        {
            while (at < text.size() && isSpace(text[at]))
                ++at;
            if (startsWith("<!--"))
            {
                if (!skipPast(4, "-->"))
                    return false;
            }
            else if (startsWith("<?"))
            {
                if (!skipPast(2, "?>"))
                    return false;
                if (skippedInstruction != nullptr)
                    *skippedInstruction = true;
            }
            else
            {
                return true;
            }
        }
    }

    bool name()
    {
        const auto start = at;
        while (at < text.size() && isNameChar(text[at]))
            ++at;
        return at > start;
    }

    /** From '<' through '>' or "/>": a name, then attributes each with a quoted value. Anything else (a
        document type, an end tag, the end of the text) is refused. */
    bool startTag(bool& empty)
    {
        ++at;
        if (!name() && !(skipSpace() && name()))
            return false;
        for (;;)
        {
            if (!skipSpace())
                return false;
            if (startsWith("/>") || startsWith(">"))
            {
                empty = text[at] == '/';
                at += empty ? 2 : 1;
                return true;
            }
            if (!name() || !skipSpace() || !startsWith("="))
                return false;
            ++at;
            if (!skipSpace() || !(startsWith("\"") || startsWith("'")) || !quotedValue())
                return false;
        }
    }

    bool quotedValue()
    {
        const char quote = text[at++];
        while (at < text.size() && text[at] != quote)
        {
            if (text[at] != '&')
                ++at;
            else if (!reference())
                return false;
        }
        if (at == text.size())
            return false;
        ++at;
        return true;
    }

    /** '&', letters, digits or '#', then ';'. The parser takes any text up to the next ';' as a reference's
        name, and one that starts with '<' as elements: a looser reference could hide tags from this walk. */
    bool reference()
    {
        const auto start = ++at;
        while (at < text.size() && (isLetterOrDigit(text[at]) || text[at] == '#'))
            ++at;
        if (at == start || at == text.size() || text[at] != ';')
            return false;
        ++at;
        return true;
    }

    std::string_view text;
    std::size_t at = 0;
};
} // namespace

std::unique_ptr<juce::XmlElement> SavedStateReader::read(const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= headerSize || juce::ByteOrder::littleEndianInt(data) != magicNumber)
        return {};
    const auto length = static_cast<int>(juce::ByteOrder::littleEndianInt(juce::addBytesToPointer(data, 4)));
    if (length <= 0)
        return {};

    // A length beyond the data reads what is there; a zero byte ends the text.
    const auto* start = static_cast<const char*>(data) + headerSize;
    const std::string_view text(
        start, strnlen(start, static_cast<std::size_t>(std::min(sizeInBytes - headerSize, length))));
    if (text.size() > longestText || !isValidUtf8(text) || !rootElementIsWhole(text))
        return {};
    return juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
}

bool SavedStateReader::isValidUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();)
    {
        const auto lead = static_cast<unsigned char>(text[at]);
        if (lead < 0x80)
        {
            ++at;
            continue;
        }
        // The sequence's length, and the range of its second byte that excludes overlong forms,
        // surrogates and code points above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;
        if (lead >= 0xc2 && lead <= 0xdf)
            length = 2;
        else if (lead >= 0xe0 && lead <= 0xef)
        {
            length = 3;
            low = lead == 0xe0 ? 0xa0 : 0x80;
            high = lead == 0xed ? 0x9f : 0xbf;
        }
        else if (lead >= 0xf0 && lead <= 0xf4)
        {
            length = 4;
            low = lead == 0xf0 ? 0x90 : 0x80;
            high = lead == 0xf4 ? 0x8f : 0xbf;
        }
        else
            return false;

        if (text.size() - at < length)
            return false;
        for (std::size_t i = 1; i < length; ++i)
        {
            const auto next = static_cast<unsigned char>(text[at + i]);
            if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xbf))
                return false;
        }
        at += length;
    }
    return true;
}

bool SavedStateReader::rootElementIsWhole(std::string_view text)
{
    return ParserWalk(text).rootElementIsWhole();
}

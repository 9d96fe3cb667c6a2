#include "SavedStateReader.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr juce::uint32 magicNumber = 0x21324356; // "VC2!", the framework's binary XML form
constexpr int headerSize = 8;

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix)
{
    return text.compare(at, prefix.size(), prefix) == 0;
}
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
    if (!rootElementIsClosed(text))
        return {};
    return juce::parseXML(juce::String::fromUTF8(text.data(), static_cast<int>(text.size())));
}

bool SavedStateReader::rootElementIsClosed(std::string_view text)
{
    constexpr auto npos = std::string_view::npos;
    int depth = 0;
    for (std::size_t at = text.find('<'); at != npos; at = text.find('<', at))
    {
        // Declarations, comments and CDATA hold no elements.
        struct Skipped
        {
            std::string_view start, end;
        };
        static constexpr Skipped skipped[] = {{"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}};
        const auto* skip = std::find_if(std::begin(skipped), std::end(skipped),
                                        [&](const Skipped& s) { return startsWith(text, at, s.start); });
        if (skip != std::end(skipped))
        {
            const auto end = text.find(skip->end, at + skip->start.size());
            if (end == npos)
                return false;
            at = end + skip->end.size();
            continue;
        }

        // A tag: its '>' is the first one outside quoted attribute values (a document type's
        // brackets nest).
        char quote = 0;
        int brackets = 0;
        std::size_t end = at + 1;
        for (; end < text.size(); ++end)
        {
            const char c = text[end];
            if (quote != 0)
                quote = c == quote ? 0 : quote;
            else if (c == '"' || c == '\'')
                quote = c;
            else if (c == '<')
                ++brackets;
            else if (c == '>' && brackets-- == 0)
                break;
        }
        if (end == text.size())
            return false;

        const bool endTag = startsWith(text, at, "</");
        const bool documentType = startsWith(text, at, "<!");
        const bool emptyElement = !endTag && text[end - 1] == '/';
        at = end + 1;
        if (documentType)
            continue;
        if (endTag)
            --depth;
        else if (!emptyElement)
            ++depth;
        if (depth <= 0)
            return true; // the root's end tag, or an empty root
    }
    return false;
}

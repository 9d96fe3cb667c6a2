#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

/** Saved blocks for the saved-state tests: the reader's own (which the sanitizer tree runs too) and the
    processor's. */
namespace SavedStateBlocks
{
using Bytes = std::vector<unsigned char>;

inline void putLength(Bytes& bytes, std::uint32_t length)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(4 + i) = static_cast<unsigned char>(length >> (8 * i));
}

/** A saved block around the given text, laid out as the processor writes one. */
inline Bytes blockWithText(const std::string& text)
{
    const auto length = static_cast<std::uint32_t>(text.size());
    Bytes bytes{0x56, 0x43, 0x32, 0x21};
    for (std::size_t i = 0; i < 4; ++i)
        bytes.push_back(static_cast<unsigned char>(length >> (8 * i)));
    for (const char c : text)
        bytes.push_back(static_cast<unsigned char>(c));
    bytes.push_back(0);
    return bytes;
}

inline std::string textOf(const Bytes& bytes)
{
    return std::string(bytes.begin() + 8, bytes.end() - 1);
}

inline std::string repeated(const std::string& s, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += s;
    return result;
}

/** Blocks that must change no parameter, each with what is wrong with it; `valid` is a whole saved block
    that sets volume to something other than 33. */
inline std::vector<std::pair<std::string, Bytes>> refusedBlocks(const Bytes& valid)
{
    std::vector<std::pair<std::string, Bytes>> refused;
    for (std::size_t size = 0; size <= 8; ++size)
        refused.push_back(
            {"short " + std::to_string(size), Bytes(valid.begin(), valid.begin() + (long)size)});
    auto wrongMagic = valid;
    wrongMagic[3] = 0x22;
    refused.push_back({"wrong magic", wrongMagic});
    auto zeroLength = valid;
    putLength(zeroLength, 0);
    refused.push_back({"zero length", zeroLength});
    auto negativeLength = valid;
    putLength(negativeLength, 0x80000000u);
    refused.push_back({"negative length", negativeLength});
    refused.push_back({"truncated", Bytes(valid.begin(), valid.begin() + (long)valid.size() / 2)});
    refused.push_back({"not XML", blockWithText("PARAMS volume=20")});
    refused.push_back({"empty text", blockWithText("")});

    // Texts that the framework's parser would read beyond its buffer, recurse on until the stack
    // overflows, or read with another root than the reader's check.
    const auto deep = repeated("<a>", 30000);
    const std::pair<std::string, std::string> texts[] = {
        {"nested 30000 deep", "<PARAMS>" + deep + repeated("</a>", 30000) + "</PARAMS>"},
        // The same depth hidden from a check that reads the text otherwise than the parser does: the
        // parser takes a reference's name up to the next ';', ends a tag at an unquoted value, and goes
        // on after a '<' inside a tag.
        {"deep behind a reference", "<PARAMS>&q<a x=\";" + deep + "\"/></PARAMS>"},
        {"deep behind an unquoted value", "<PARAMS><a x=y\"" + deep + "\"/></PARAMS>"},
        {"deep behind a '<' in a tag", "<PARAMS><a " + deep + "></a></PARAMS>"},
        {"invalid UTF-8", "<PARAMS><P a=\"xxx\xF7\"/></PARAMS\xF7>"},
        {"a document type",
         "<!DOCTYPE x \"<\"><A></A>><PARAMS><PARAM id=\"volume\" value=\"20.0\"/></PARAMS"},
        {"a zero byte in the root's tag", std::string("<PARAMS\0/>", 10)},
        {"\"/>\" in a value", "<PARAMS a=\"/>\""},
        // Parsed in a time that grows with the square of its references: 30 s at 8 MB.
        {"1 MiB of references", "<PARAMS><PARAM id=\"volume\" value=\"20.0\" note=\"" +
                                    repeated("&amp;", (1 << 20) / 5) + "\"/></PARAMS>"},
        // The parser never gets past text that follows a processing instruction in an element.
        {"text after an instruction", "<PARAMS><PARAM id=\"volume\" value=\"20.0\"/><?x?> 5</PARAMS>"},
        {"text after an instruction and a comment", "<PARAMS><?x?><!-- -->5</PARAMS>"},
    };
    for (const auto& [what, text] : texts)
        refused.push_back({what, blockWithText(text)});
    return refused;
}

/** Complete documents in forms other than the framework writes, all still read. */
struct WholeDocument
{
    std::string text;
    float volume; // every other parameter returns to its default
};

inline std::vector<WholeDocument> wholeDocuments()
{
    std::string nested;
    for (int level = 0; level < 8; ++level)
        nested = "<x a=\"" + std::to_string(level) + "\">" + nested + "</x>";
    return {
        {"<PARAMS/>", 75.0f},
        {"<params />", 75.0f},
        {"<PARAMS ><PARAM id=\"volume\" value=\"20.0\"/></PARAMS >", 20.0f},
        {"<PARAMS><PARAM id=\"volume\" value=\"21.0\" note=\"a>b</c\"/></PARAMS>", 21.0f},
        {"<PARAMS><PARAM id=\"volume\" value=\"22.0\"></PARAM><!-- </PARAMS> --></PARAMS>", 22.0f},
        {"<PARAMS><!-- a -->text<?x?><PARAM id=\"volume\" value=\"27.0\"/><?y?></PARAMS>", 27.0f},
        {"<?xml version=\"1.0\"?><!-- saved --><PARAMS><PARAM id=\"volume\" value=\"23.0\"/></PARAMS>\n"
         "<!-- end",
         23.0f},
        // The text ends at a zero byte: what follows is not read.
        {std::string("<PARAMS><PARAM id=\"volume\" value=\"24.0\"/></PARAMS>\0\xF7<", 53), 24.0f},
        {"<PARAMS><PARAM id=\"volume\" value=\"25.0\">" + nested + "</PARAM></PARAMS>", 25.0f},
        {"<PARAMS><PARAM id=\"volume\" value=\"2&#54;.0\" note=\"&lt;&amp;&#x26;&QUOT;\xC3\xA9\"/></PARAMS>",
         26.0f},
    };
}

/** Damages a saved block the ways disks, hosts and hand edits do: a few bytes changed, the block cut short,
    any length, values that are no ordinary number, text bytes changed, removed or inserted. */
class BlockDamage
{
  public:
    BlockDamage(Bytes validBlock, std::uint32_t seed)
        : valid(std::move(validBlock)), validText(textOf(valid)), random(seed)
    {
    }

    Bytes next()
    {
        Bytes bytes;
        switch (pick(5))
        {
        case 0: // a few bytes anywhere changed
            bytes = valid;
            for (std::size_t n = 1 + pick(4); n > 0; --n)
                bytes[pick(bytes.size())] = static_cast<unsigned char>(random());
            break;
        case 1: // cut short, the length left as it was
            bytes.assign(valid.begin(), valid.begin() + (long)pick(valid.size()));
            break;
        case 2: // any length
            bytes = valid;
            putLength(bytes, static_cast<std::uint32_t>(random()));
            break;
        case 3: // a value that is no ordinary number
        {
            static const char* const strangeValues[] = {
                "nan", "-nan", "NaN",  "inf", "-inf",        "1e999",    "-1e999", "",
                "abc", "0x10", "17.5", "-3",  "99999999999", "2.5e-310", " 5",     "1.7976931348623157e308"};
            auto text = validText;
            for (std::size_t n = 1 + pick(3); n > 0; --n)
            {
                auto at = text.find("value=\"", pick(text.size()));
                if (at == std::string::npos)
                    at = text.find("value=\"");
                at += 7;
                text.replace(at, text.find('"', at) - at, strangeValues[pick(std::size(strangeValues))]);
            }
            bytes = blockWithText(text);
            break;
        }
        default: // text bytes changed, removed or inserted
        {
            auto text = validText;
            const auto at = pick(text.size());
            const auto mutation = pick(3);
            if (mutation == 0)
                text[at] = static_cast<char>(random());
            else if (mutation == 1)
                text.erase(at, 1 + pick(8));
            else
                text.insert(at, 1 + pick(4), static_cast<char>(random()));
            bytes = blockWithText(text);
            break;
        }
        }
        return bytes;
    }

  private:
    std::size_t pick(std::size_t n) { return static_cast<std::size_t>(random() % n); }

    Bytes valid;
    std::string validText;
    std::mt19937 random;
};
} // namespace SavedStateBlocks

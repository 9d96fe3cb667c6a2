#include "SavedStateReader.h"
#include "SavedStateBlocks.h"

#include <gtest/gtest.h>

// These run in the sanitizer tree too, against JUCE's parser built with it: a read outside a block, or
// a stack that the parser overflows, fails them there.

namespace
{
using namespace SavedStateBlocks;

std::unique_ptr<juce::XmlElement> read(const Bytes& bytes)
{
    return SavedStateReader::read(bytes.data(), static_cast<int>(bytes.size()));
}

const Bytes savedBlock =
    blockWithText("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <PARAMS>"
                  "<PARAM id=\"attack\" value=\"8.0\"/><PARAM id=\"volume\" value=\"20.0\"/>"
                  "</PARAMS>");
} // namespace

TEST(SavedStateReader, RefusesForeignDamagedAndUnsafeBlocks)
{
    ASSERT_NE(read(savedBlock), nullptr);
    for (const auto& [what, bytes] : refusedBlocks(savedBlock))
        EXPECT_EQ(read(bytes), nullptr) << what;
    EXPECT_EQ(SavedStateReader::read(nullptr, 0), nullptr);
}

TEST(SavedStateReader, ReadsWholeDocumentsInEveryForm)
{
    for (const auto& document : wholeDocuments())
    {
        SCOPED_TRACE(document.text.substr(0, 200));
        const auto xml = read(blockWithText(document.text));
        ASSERT_NE(xml, nullptr);
        EXPECT_TRUE(xml->getTagName().equalsIgnoreCase("PARAMS"));
        const auto* volume = xml->getChildByAttribute("id", "volume");
        EXPECT_EQ(volume == nullptr ? 75.0f : static_cast<float>(volume->getDoubleAttribute("value")),
                  document.volume);
    }
}

TEST(SavedStateReader, ReadsEveryCutAndDamageOfASavedBlockWithinItsBytes)
{
    for (std::size_t cut = 0; cut + 1 < savedBlock.size(); ++cut) // short of the text's end
    {
        const Bytes bytes(savedBlock.begin(), savedBlock.begin() + static_cast<long>(cut));
        EXPECT_EQ(read(bytes), nullptr) << "cut at " << cut;
    }

    // Each block in a buffer of its own size, so that a read past its end reaches no other data.
    BlockDamage damage(savedBlock, 20241214);
    for (int iteration = 0; iteration < 20000; ++iteration)
    {
        const auto bytes = damage.next();
        const auto copy = std::make_unique<unsigned char[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), copy.get());
        SavedStateReader::read(copy.get(), static_cast<int>(bytes.size()));
    }
}

TEST(SavedStateReader, TakesOnlyValidUtf8)
{
    using namespace std::string_view_literals;
    struct Case
    {
        std::string_view text;
        bool valid;
    };
    // Texts cut short are views of longer strings: what lies past their end must not be read.
    const Case cases[] = {
        {""sv, true},
        {"plain"sv, true},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB9"sv, true}, // two, three and four bytes
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF"sv, true},         // U+FFFF and U+10FFFF
        {"\xE2\x82\xAC"sv.substr(0, 2), false},           // a sequence cut short
        {"a\xF0\x9F\x8E\xB9"sv.substr(0, 4), false},
        {"a\xC3\xA9"sv.substr(0, 2), false},
        {"\x80"sv, false},     // a continuation byte alone
        {"\xC3\x28"sv, false}, // a lead byte without its continuation
        {"\xC0\xAF"sv, false}, // overlong forms
        {"\xE0\x80\xAF"sv, false},
        {"\xF0\x80\x80\xAF"sv, false},
        {"\xED\xA0\x80"sv, false},         // a surrogate
        {"\xF4\x90\x80\x80"sv, false},     // above U+10FFFF
        {"\xF8\x88\x80\x80\x80"sv, false}, // five bytes
        {"\xFF"sv, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SavedStateReader::isValidUtf8(c.text), c.valid)
            << juce::String::toHexString(c.text.data(), static_cast<int>(c.text.size()));
}

#include "ParameterTable.h"
#include "PluginTestSupport.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

Bytes save(VessaSynthAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation(block);
    const auto* data = static_cast<const unsigned char*>(block.getData());
    return Bytes(data, data + block.getSize());
}

void restore(VessaSynthAudioProcessor& processor, const Bytes& bytes)
{
    processor.setStateInformation(bytes.data(), static_cast<int>(bytes.size()));
}

void putLength(Bytes& bytes, std::uint32_t length)
{
    for (std::size_t i = 0; i < 4; ++i)
        bytes.at(4 + i) = static_cast<unsigned char>(length >> (8 * i));
}

/** A saved block around the given text, laid out as the processor writes one. */
Bytes blockWithText(const std::string& text)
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

std::string textOf(const Bytes& bytes)
{
    return std::string(bytes.begin() + 8, bytes.end() - 1);
}

std::vector<float> liveValues(VessaSynthAudioProcessor& processor)
{
    std::vector<float> values;
    for (const auto& entry : parameterTable)
        values.push_back(live(processor, entry.id));
    return values;
}

/** Moves every parameter off its default, to a value on its grid: the one at the first normalised
    position, or at the second where the first is the default. */
void setAllOffDefault(VessaSynthAudioProcessor& processor, float first = 0.3f, float second = 0.7f)
{
    for (const auto& entry : parameterTable)
    {
        auto* parameter = processor.apvts.getParameter(entry.id);
        auto value = parameter->convertFrom0to1(first);
        if (value == entry.defaultValue)
            value = parameter->convertFrom0to1(second);
        setReal(processor, entry.id, value);
    }
}

const char* const header = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> ";
} // namespace

TEST(SavedState, AFreshInstanceSavesItsDefaultsInIdOrder)
{
    // clang-format off
    const char* const defaults[][2] = {
        {"attack", "8.0"}, {"decay", "200.0"}, {"delayFeedback", "50.0"}, {"delayMix", "10.0"},
        {"delayTime", "500.0"}, {"filterCutoff", "500.0"}, {"filterMix", "0.0"}, {"filterResonance", "90.0"},
        {"nHarmonics", "17.0"}, {"osc1Volume", "50.0"}, {"osc1Waveform", "2.0"}, {"osc2Tuning", "1.0"},
        {"osc2Volume", "50.0"}, {"osc2Waveform", "2.0"}, {"osc3Tuning", "1.0"}, {"osc3Volume", "50.0"},
        {"osc3Waveform", "2.0"}, {"release", "8.0"}, {"reverbMix", "25.0"}, {"reverbSize", "30.0"},
        {"reverbType", "1.0"}, {"sampleRecuder", "0.0"}, {"stereoTremeloDepth", "75.0"},
        {"stereoTremeloMix", "0.0"}, {"stereoTremeloSpeed", "3.0"}, {"sustain", "75.0"},
        {"tremeloDepth", "75.0"}, {"tremeloMix", "25.0"}, {"tremeloSpeed", "8.0"}, {"volume", "75.0"},
    };
    // clang-format on
    std::string text = std::string(header) + "<PARAMS>";
    for (const auto& entry : defaults)
        text += std::string("<PARAM id=\"") + entry[0] + "\" value=\"" + entry[1] + "\"/>";
    text += "</PARAMS>";

    VessaSynthAudioProcessor processor;
    EXPECT_EQ(save(processor), blockWithText(text));
}

TEST(SavedState, GetStateInformationReplacesTheBlocksContent)
{
    VessaSynthAudioProcessor processor;
    juce::MemoryBlock block(100000, true);
    processor.getStateInformation(block);
    EXPECT_EQ(Bytes(static_cast<const unsigned char*>(block.getData()),
                    static_cast<const unsigned char*>(block.getData()) + block.getSize()),
              save(processor));
}

TEST(SavedState, RestoringIntoAFreshInstanceGivesEveryParameterItsSavedValue)
{
    VessaSynthAudioProcessor original;
    setAllOffDefault(original);
    const auto block = save(original);

    VessaSynthAudioProcessor restored;
    restore(restored, block);
    EXPECT_EQ(liveValues(restored), liveValues(original));
    EXPECT_EQ(save(restored), block);
    EXPECT_EQ(restored.channelMode.load(), 0);

    // The engine follows at the next block.
    renderBlock(restored);
    EXPECT_EQ(restored.synth->reverbType, static_cast<int>(live(original, "reverbType")));
    EXPECT_EQ(restored.synth->delayMix, static_cast<int>(live(original, "delayMix")) / 100.0);
}

TEST(SavedState, APartialDocumentReturnsTheRestToTheirDefaults)
{
    VessaSynthAudioProcessor processor;
    setAllOffDefault(processor);
    // Two already at their defaults: one named without a value, one not named at all.
    setReal(processor, "sustain", 75.0f);
    setReal(processor, "decay", 200.0f);
    save(processor); // the state tree now holds the live values, as the framework's timer leaves it
    restore(processor, blockWithText("<PARAMS><PARAM id=\"volume\" value=\"20.0\"/>"
                                     "<PARAM id=\"attack\" value=\"99.5\"/>"
                                     "<PARAM id=\"sustain\"/>"
                                     "<PARAM id=\"notAParameter\" value=\"3.0\"/></PARAMS>"));

    for (const auto& entry : parameterTable)
    {
        const auto id = juce::String(entry.id);
        const float expected = id == "volume" ? 20.0f : id == "attack" ? 99.5f : entry.defaultValue;
        EXPECT_EQ(live(processor, entry.id), expected) << entry.id;
    }

    // The loaded document's order holds, then the parameters it lacked, each with its value.
    const auto text = textOf(save(processor));
    EXPECT_EQ(text.rfind(std::string(header) + "<PARAMS><PARAM id=\"volume\" value=\"20.0\"/>"
                                               "<PARAM id=\"attack\" value=\"99.5\"/>"
                                               "<PARAM id=\"sustain\" value=\"75.0\"/>"
                                               "<PARAM id=\"notAParameter\" value=\"3.0\"/>"
                                               "<PARAM id=\"decay\" value=\"200.0\"/>",
                         0),
              0u)
        << text;
    const auto xml = juce::parseXML(juce::String(text));
    ASSERT_NE(xml, nullptr);
    EXPECT_EQ(xml->getNumChildElements(), 31);
    for (auto* element : xml->getChildIterator())
        EXPECT_TRUE(element->hasAttribute("value")) << element->getStringAttribute("id");
}

TEST(SavedState, TheRootTagIsComparedWithoutCase)
{
    VessaSynthAudioProcessor processor;
    restore(processor, blockWithText("<params><PARAM id=\"volume\" value=\"20.0\"/></params>"));
    EXPECT_EQ(live(processor, "volume"), 20.0f);
    EXPECT_EQ(textOf(save(processor)).rfind(std::string(header) + "<PARAMS>", 0), 0u);

    restore(processor, blockWithText("<STATE><PARAM id=\"volume\" value=\"40.0\"/></STATE>"));
    EXPECT_EQ(live(processor, "volume"), 20.0f);
}

TEST(SavedState, ForeignDamagedAndTruncatedBlocksAreIgnored)
{
    VessaSynthAudioProcessor source;
    setReal(source, "volume", 20.0f);
    const auto valid = save(source);

    std::vector<std::pair<std::string, Bytes>> ignored;
    for (std::size_t size = 0; size <= 8; ++size)
        ignored.push_back(
            {"short " + std::to_string(size), Bytes(valid.begin(), valid.begin() + (long)size)});
    auto wrongMagic = valid;
    wrongMagic[3] = 0x22;
    ignored.push_back({"wrong magic", wrongMagic});
    auto zeroLength = valid;
    putLength(zeroLength, 0);
    ignored.push_back({"zero length", zeroLength});
    auto negativeLength = valid;
    putLength(negativeLength, 0x80000000u);
    ignored.push_back({"negative length", negativeLength});
    ignored.push_back({"truncated", Bytes(valid.begin(), valid.begin() + (long)valid.size() / 2)});
    ignored.push_back({"not XML", blockWithText("PARAMS volume=20")});
    ignored.push_back({"empty text", blockWithText("")});

    for (const auto& [what, bytes] : ignored)
    {
        SCOPED_TRACE(what);
        VessaSynthAudioProcessor processor;
        setReal(processor, "volume", 33.0f);
        const auto before = liveValues(processor);
        restore(processor, bytes);
        EXPECT_EQ(liveValues(processor), before);
    }

    VessaSynthAudioProcessor processor;
    processor.setStateInformation(nullptr, 0);
    EXPECT_EQ(live(processor, "volume"), 75.0f);

    // A length beyond the data reads the bytes that are there.
    auto overLong = valid;
    putLength(overLong, 0x7fffffffu);
    restore(processor, overLong);
    EXPECT_EQ(live(processor, "volume"), 20.0f);
}

// The framework's parser takes a text that ends inside the root's start or end tag for a whole document:
// cut after "<PARAMS" it would return every parameter to its default.
TEST(SavedState, ATextCutShortChangesNoParameter)
{
    VessaSynthAudioProcessor source;
    setAllOffDefault(source);
    const auto valid = save(source);
    const auto textEnd = valid.size() - 1; // 8 + L

    VessaSynthAudioProcessor processor;
    setAllOffDefault(processor, 0.9f, 0.1f);
    const auto before = liveValues(processor);
    ASSERT_NE(before, liveValues(source));

    for (std::size_t cut = 0; cut < textEnd; ++cut)
    {
        const auto cutText =
            std::string(valid.begin() + std::min<long>(8, (long)cut), valid.begin() + (long)cut);
        // Cut short with the length left as saved; and, as JUCE's LV2 wrapper hands over a short payload,
        // at full length with zero bytes from the cut on.
        restore(processor, Bytes(valid.begin(), valid.begin() + static_cast<long>(cut)));
        ASSERT_EQ(liveValues(processor), before) << "block cut at " << cut << ", text \"" << cutText << '"';
        if (cut >= 8)
        {
            auto zeroed = valid;
            std::fill(zeroed.begin() + static_cast<long>(cut), zeroed.end(), 0);
            restore(processor, zeroed);
            ASSERT_EQ(liveValues(processor), before)
                << "zeroed from " << cut << ", text \"" << cutText << '"';
        }
    }

    restore(processor, valid);
    EXPECT_EQ(liveValues(processor), liveValues(source));
}

TEST(SavedState, WholeDocumentsInOtherFormsAreStillRestored)
{
    struct Case
    {
        const char* text;
        float volume; // every other parameter returns to its default
    };
    const Case cases[] = {
        {"<PARAMS/>", 75.0f},
        {"<params />", 75.0f},
        {"<PARAMS ><PARAM id=\"volume\" value=\"20.0\"/></PARAMS >", 20.0f},
        {"<PARAMS><PARAM id=\"volume\" value=\"21.0\" note=\"a>b</c\"/></PARAMS>", 21.0f},
        {"<PARAMS><PARAM id=\"volume\" value=\"22.0\"></PARAM><!-- </PARAMS> --></PARAMS>", 22.0f},
        {"<?xml version=\"1.0\"?><!-- saved --><PARAMS><PARAM id=\"volume\" value=\"23.0\"/></PARAMS>\n"
         "<!-- end",
         23.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        VessaSynthAudioProcessor processor;
        setAllOffDefault(processor);
        restore(processor, blockWithText(c.text));
        for (const auto& entry : parameterTable)
            EXPECT_EQ(live(processor, entry.id),
                      juce::String(entry.id) == "volume" ? c.volume : entry.defaultValue)
                << entry.id;
    }
}

TEST(SavedState, RandomlyDamagedBlocksNeverCrashOrLeaveAParameterOutOfRange)
{
    VessaSynthAudioProcessor source;
    setAllOffDefault(source);
    const auto valid = save(source);
    const auto validText = textOf(valid);

    const char* const strangeValues[] = {
        "nan", "-nan", "NaN",  "inf", "-inf",        "1e999",    "-1e999", "",
        "abc", "0x10", "17.5", "-3",  "99999999999", "2.5e-310", " 5",     "1.7976931348623157e308"};

    std::mt19937 random(20240607);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };

    VessaSynthAudioProcessor processor;
    processor.prepareToPlay(44100.0, 64);
    for (int iteration = 0; iteration < 3000; ++iteration)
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

        restore(processor, bytes);
        for (const auto& entry : parameterTable)
        {
            const float value = live(processor, entry.id);
            ASSERT_TRUE(value >= entry.minimum && value <= entry.maximum)
                << entry.id << " = " << value << " after iteration " << iteration;
            if (entry.isInteger)
            {
                ASSERT_EQ(value, std::floor(value)) << entry.id << " after iteration " << iteration;
            }
        }
        renderBlock(processor);
    }

    // Whatever it went through, the instance still saves and restores itself.
    const auto last = save(processor);
    VessaSynthAudioProcessor copy;
    restore(copy, last);
    EXPECT_EQ(liveValues(copy), liveValues(processor));
}

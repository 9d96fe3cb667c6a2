/*
 * Tests the processor's saved-state block through getStateInformation and setStateInformation.
 * Each test saves, restores, or fabricates blocks with the shared block helpers, then compares
 * parameter values read back in parameterTable order. Processors are first moved off their
 * defaults, so a restore that sets nothing, or resets everything, shows up as a mismatch. Refused
 * and randomly damaged blocks must leave values unchanged or in range, and whole documents in
 * other forms must still be read.
 */
#include "ParameterTable.h"
#include "PluginTestSupport.h"
#include "SavedStateBlocks.h"

#include <cmath>
#include <string>
#include <vector>

namespace
{
using namespace SavedStateBlocks;

// Copies the MemoryBlock into a Bytes vector so that blocks can be compared byte for byte and
// altered with the shared helpers.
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

// Values come out in parameterTable order, so two vectors compare parameter by parameter.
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
    // convertFrom0to1 maps a normalised position into the parameter's own range and grid. A
    // parameter whose first position lands on its default takes the second position instead.
    for (const auto& entry : parameterTable)
    {
        auto* parameter = processor.apvts.getParameter(entry.id);
        auto value = parameter->convertFrom0to1(first);
        if (value == entry.defaultValue)
            value = parameter->convertFrom0to1(second);
        setReal(processor, entry.id, value);
    }
}

// The XML declaration and space that precede the root in every saved text, as the expected texts
// below show.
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
    // Builds the exact text expected from a fresh instance: one PARAM per default, in the listed
    // id order.
    for (const auto& entry : defaults)
        text += std::string("<PARAM id=\"") + entry[0] + "\" value=\"" + entry[1] + "\"/>";
    text += "</PARAMS>";

    VessaSynthAudioProcessor processor;
    // Compares the whole block, so the magic, the length field and the trailing zero that
    // blockWithText writes must match too.
    EXPECT_EQ(save(processor), blockWithText(text));
}

TEST(SavedState, GetStateInformationReplacesTheBlocksContent)
{
    VessaSynthAudioProcessor processor;
    // The block starts as 100000 zero bytes; equality with a plain save shows that none of them
    // are left after the state is written.
    juce::MemoryBlock block(100000, true);
    processor.getStateInformation(block);
    EXPECT_EQ(Bytes(static_cast<const unsigned char*>(block.getData()),
                    static_cast<const unsigned char*>(block.getData()) + block.getSize()),
              save(processor));
}

TEST(SavedState, RestoringIntoAFreshInstanceGivesEveryParameterItsSavedValue)
{
    VessaSynthAudioProcessor original;
    // Every value is off its default, so a restore that changed nothing would fail the comparison.
    setAllOffDefault(original);
    const auto block = save(original);

    VessaSynthAudioProcessor restored;
    restore(restored, block);
    EXPECT_EQ(liveValues(restored), liveValues(original));
    // Saving the restored instance must reproduce the same bytes, not just the same values.
    EXPECT_EQ(save(restored), block);
    EXPECT_EQ(restored.channelMode.load(), 0);

    // The engine follows at the next block.
    renderBlock(restored);
    // renderBlock makes the engine take up the restored values. The percentage delayMix is
    // expected divided by 100.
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
    // Only volume and attack carry values. sustain has no value and notAParameter is no parameter,
    // and every parameter left out must go back to its default.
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
    // rfind with position 0 is a prefix test: the saved text must begin with the loaded elements
    // in their order, then decay, the first parameter the document lacked.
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
    // 31 is the 4 loaded elements (notAParameter kept) plus the 27 of the 30 saved parameters that
    // the document did not name.
    EXPECT_EQ(xml->getNumChildElements(), 31);
    for (auto* element : xml->getChildIterator())
        EXPECT_TRUE(element->hasAttribute("value")) << element->getStringAttribute("id");
}

TEST(SavedState, TheRootTagIsComparedWithoutCase)
{
    VessaSynthAudioProcessor processor;
    // A lower-case root is accepted, but it is saved back as PARAMS.
    restore(processor, blockWithText("<params><PARAM id=\"volume\" value=\"20.0\"/></params>"));
    EXPECT_EQ(live(processor, "volume"), 20.0f);
    EXPECT_EQ(textOf(save(processor)).rfind(std::string(header) + "<PARAMS>", 0), 0u);

    // A different root tag is refused, so volume keeps the 20 from the restore before.
    restore(processor, blockWithText("<STATE><PARAM id=\"volume\" value=\"40.0\"/></STATE>"));
    EXPECT_EQ(live(processor, "volume"), 20.0f);
}

TEST(SavedState, ForeignDamagedAndTruncatedBlocksAreIgnored)
{
    VessaSynthAudioProcessor source;
    setReal(source, "volume", 20.0f);
    const auto valid = save(source);

    // Each refused block goes into a fresh processor at volume 33, while the valid block sets 20.
    // This is the difference refusedBlocks needs to tell a change from none.
    for (const auto& [what, bytes] : refusedBlocks(valid))
    {
        SCOPED_TRACE(what);
        VessaSynthAudioProcessor processor;
        setReal(processor, "volume", 33.0f);
        const auto before = liveValues(processor);
        restore(processor, bytes);
        EXPECT_EQ(liveValues(processor), before);
    }

    VessaSynthAudioProcessor processor;
    // A null pointer with zero size leaves the fresh defaults in place.
    processor.setStateInformation(nullptr, 0);
    EXPECT_EQ(live(processor, "volume"), 75.0f);

    // A length beyond the data reads the bytes that are there.
    auto overLong = valid;
    // 0x7fffffff is far past the block's end, yet the valid text after the header is still read
    // and sets volume to 20.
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
    // textEnd is the index of the trailing zero byte, so every cut below it ends the text early.
    const auto textEnd = valid.size() - 1; // 8 + L

    VessaSynthAudioProcessor processor;
    // Using the opposite positions gives values different from the source's, which the next
    // assertion confirms.
    setAllOffDefault(processor, 0.9f, 0.1f);
    const auto before = liveValues(processor);
    ASSERT_NE(before, liveValues(source));

    for (std::size_t cut = 0; cut < textEnd; ++cut)
    {
        // For display only: the text bytes present before the cut, empty while the cut is still
        // inside the 8-byte header. The min keeps the start from passing the end.
        const auto cutText =
            std::string(valid.begin() + std::min<long>(8, (long)cut), valid.begin() + (long)cut);
        // Cut short with the length left as saved; and, as JUCE's LV2 wrapper hands over a short payload,
        // at full length with zero bytes from the cut on.
        restore(processor, Bytes(valid.begin(), valid.begin() + static_cast<long>(cut)));
        ASSERT_EQ(liveValues(processor), before) << "block cut at " << cut << ", text \"" << cutText << '"';
        // Zeroing starts only inside the text, so the magic and the saved length stay intact.
        if (cut >= 8)
        {
            auto zeroed = valid;
            std::fill(zeroed.begin() + static_cast<long>(cut), zeroed.end(), 0);
            restore(processor, zeroed);
            ASSERT_EQ(liveValues(processor), before)
                << "zeroed from " << cut << ", text \"" << cutText << '"';
        }
    }

    // After all the cuts the full block still restores, so the refusals left the processor able to
    // load state.
    restore(processor, valid);
    EXPECT_EQ(liveValues(processor), liveValues(source));
}

TEST(SavedState, WholeDocumentsInOtherFormsAreStillRestored)
{
    for (const auto& c : wholeDocuments())
    {
        SCOPED_TRACE(c.text.substr(0, 200));
        VessaSynthAudioProcessor processor;
        setAllOffDefault(processor);
        // Every processor starts off its defaults, so the expected value is a default only if the
        // document actually reset it.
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

    // A fixed seed repeats the same sequence of damaged blocks on every run.
    BlockDamage damage(valid, 20240607);
    VessaSynthAudioProcessor processor;
    // The engine is prepared once, so renderBlock can run after each restore.
    processor.prepareToPlay(44100.0, 64);
    for (int iteration = 0; iteration < 3000; ++iteration)
    {
        const auto bytes = damage.next();
        restore(processor, bytes);
        for (const auto& entry : parameterTable)
        {
            const float value = live(processor, entry.id);
            // Checks every value against its table range, and integer parameters for whole
            // numbers, after each of the 3000 restores.
            ASSERT_TRUE(value >= entry.minimum && value <= entry.maximum)
                << entry.id << " = " << value << " after iteration " << iteration;
            if (entry.isInteger)
            {
                ASSERT_EQ(value, std::floor(value)) << entry.id << " after iteration " << iteration;
            }
        }
        // Rendering after each restore drives the engine with whatever values the damaged block
        // left.
        renderBlock(processor);
    }

    // Whatever it went through, the instance still saves and restores itself.
    const auto last = save(processor);
    VessaSynthAudioProcessor copy;
    // Restoring the final save into a fresh instance must reproduce every value exactly.
    restore(copy, last);
    EXPECT_EQ(liveValues(copy), liveValues(processor));
}

/*
 * Hosts the engine behind the framework's processor interface. The constructor records the current
 * rate generation and then applies every parameter. prepareToPlay sets the process-wide STK rate,
 * grows the echo units and sizes the last-block exchange and the MIDI input. processBlock renders
 * only inside a render scope; when it is refused, the block defers its MIDI and publishes silence.
 * Otherwise it catches up on a rate change, applies the parameters that changed, plays editor
 * notes and then host MIDI, and publishes the level and the block. Saving writes the tree as XML;
 * loading goes through SavedStateReader and fills in defaults.
 */
#include "PluginProcessor.h"

#include "ParameterTable.h"
#include "PluginEditor.h"
#include "SavedStateReader.h"
#include "VeRateGuard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A child counts as set only when it has a "value" property whose float conversion is not NaN.
bool hasUsableValue(const juce::ValueTree& child)
{
    return child.hasProperty("value") && !std::isnan(static_cast<float>(child.getProperty("value")));
}

/** Gives every parameter that a loaded document leaves without a usable value an element holding its
    default, so that it returns to the default and the next save writes a value for it. */
void completeWithDefaults(juce::ValueTree& document)
{
    // Rows for which no child names the id at all; these get new elements once every row has been
    // checked.
    std::vector<const ParameterSpec*> missing;
    for (const auto& entry : parameterTable)
    {
        bool named = false;
        // Every child with a matching id is checked, so duplicates each get the default when their
        // value is unusable.
        for (auto child : document)
        {
            if (child.getProperty("id").toString() != entry.id)
                continue;
            named = true;
            if (!hasUsableValue(child))
                child.setProperty("value", static_cast<double>(entry.defaultValue), nullptr);
        }
        if (!named)
            missing.push_back(&entry);
    }

    // The framework's own order for elements it adds: by ID.
    std::sort(missing.begin(), missing.end(),
              [](const ParameterSpec* a, const ParameterSpec* b) { return std::strcmp(a->id, b->id) < 0; });
    // Appended in id order, e.g. "attack", then "decay", then "delayFeedback".
    for (const auto* entry : missing)
    {
        // Uses the same element type and the same "id" and "value" properties that the loop above
        // reads.
        juce::ValueTree element("PARAM");
        element.setProperty("id", entry->id, nullptr);
        element.setProperty("value", static_cast<double>(entry->defaultValue), nullptr);
        document.appendChild(element, nullptr);
    }
}
} // namespace

VessaSynthAudioProcessor::VessaSynthAudioProcessor()
    : juce::AudioProcessor(
          BusesProperties().withOutput("Output", juce::AudioChannelSet::stereo(), true)),
      apvts(*this, nullptr, "PARAMS", createParameterLayout()),
      synth(std::make_unique<VeSynth>()),
      midiInput(apvts)
{
    // The generation is recorded before the parameters are applied. A rate change that lands in
    // between then still differs at the first block and is reapplied; recording it afterwards
    // would miss that change.
    rateGenerationApplied = VeRateGuard::rateGeneration();
    applyAllParameters();
}

VessaSynthAudioProcessor::~VessaSynthAudioProcessor()
{
    // Engaged in the destructor body, which runs before any member is destroyed; as the first
    // member, the hold itself is destroyed last.
    teardownHold.engage();
}

const juce::String VessaSynthAudioProcessor::getName() const
{
    return "Vessa Synth";
}

void VessaSynthAudioProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // The negated test also rejects NaN, because NaN fails every comparison; zero, negative and
    // NaN rates leave the earlier setup as it was.
    if (!(sampleRate > 0.0))
        return;

    VeRateGuard::setSampleRate(sampleRate);
    // Growing the echo units happens here, off the audio thread, with the rate just set.
    parameters.ensureEchoCapacity(*synth, sampleRate);
    lastBlock.prepare(getTotalNumOutputChannels(), maximumExpectedSamplesPerBlock);
    midiInput.prepare(maximumExpectedSamplesPerBlock);
}

void VessaSynthAudioProcessor::releaseResources()
{
}

void VessaSynthAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals; // reverb and echo tails decay into subnormals
    // Cleared first, so every path, including the stand-aside one, publishes and returns silence
    // rather than the host's buffer contents.
    buffer.clear();

    VeRateGuard::RenderScope render;
    if (!render)
    {
        // Another instance is changing STK's rate: no engine may be touched; play this MIDI next block.
        midiInput.defer(midi);
        outputLevel.store(0.0f);
        lastBlock.publish(buffer);
        return;
    }

    // A different generation means another instance changed STK's rate since this engine last
    // computed its rate-dependent settings.
    if (const auto generation = VeRateGuard::rateGeneration(); generation != rateGenerationApplied)
    {
        rateGenerationApplied = generation;
        parameters.reapplyRateDependent(*synth);
    }

    // Parameters are applied before any note starts, so notes in this block begin with this
    // block's settings; editor requests are drained before the host's MIDI.
    applyParameterChanges();
    noteRequests.drainInto(*synth);
    midiInput.walk(midi, *synth);

    // The level returned by render is stored for the editor to read; the values passed in are the
    // ones last applied by the parameter pass above.
    const float level = outputStages.render(*synth, buffer, parameters.g_volumeFloat,
                                            parameters.g_sampleRecuder, parameters.g_stereoPan, channelMode);
    outputLevel.store(level);
    lastBlock.publish(buffer);
}

double VessaSynthAudioProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool VessaSynthAudioProcessor::acceptsMidi() const
{
    return true;
}

bool VessaSynthAudioProcessor::producesMidi() const
{
    return true;
}

bool VessaSynthAudioProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* VessaSynthAudioProcessor::createEditor()
{
    return new VessaSynthAudioProcessorEditor(*this);
}

bool VessaSynthAudioProcessor::hasEditor() const
{
    return true;
}

int VessaSynthAudioProcessor::getNumPrograms()
{
    return 1;
}

int VessaSynthAudioProcessor::getCurrentProgram()
{
    return 0;
}

void VessaSynthAudioProcessor::setCurrentProgram(int)
{
}

const juce::String VessaSynthAudioProcessor::getProgramName(int)
{
    return {};
}

void VessaSynthAudioProcessor::changeProgramName(int, const juce::String&)
{
}

void VessaSynthAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const auto state = apvts.copyState();
    // Nothing is written when the tree yields no XML.
    if (const auto xml = state.createXml())
        copyXmlToBinary(*xml, destData);
}

void VessaSynthAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // Foreign, damaged or truncated data is ignored; the parameters keep their values.
    const auto xml = SavedStateReader::read(data, sizeInBytes);
    // The root's tag is compared with the tree's type without regard to case, so a differently
    // cased root still loads.
    if (xml == nullptr || !xml->getTagName().equalsIgnoreCase(apvts.state.getType().toString()))
        return;

    // A root written in another case is accepted; the state keeps its own type so later saves stay canonical.
    juce::ValueTree restored(apvts.state.getType());
    restored.copyPropertiesAndChildrenFrom(juce::ValueTree::fromXml(*xml), nullptr);
    // Defaults are filled in before replaceState, so parameters the document omits return to their
    // defaults instead of keeping the current values.
    completeWithDefaults(restored);
    apvts.replaceState(restored);
}

bool VessaSynthAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const
{
    // A layout with no output bus is refused; otherwise the main output must be mono or stereo.
    if (layouts.outputBuses.isEmpty())
        return false;
    const auto& main = layouts.getMainOutputChannelSet();
    return main == juce::AudioChannelSet::mono() || main == juce::AudioChannelSet::stereo();
}

void VessaSynthAudioProcessor::requestNoteOn(int note, int velocity)
{
    noteRequests.pushNoteOn(note, velocity);
}

void VessaSynthAudioProcessor::requestNoteOff(int note)
{
    noteRequests.pushNoteOff(note);
}

void VessaSynthAudioProcessor::requestAllNotesOff()
{
    noteRequests.pushAllNotesOff();
}

void VessaSynthAudioProcessor::applyAllParameters()
{
    parameters.applyAll(apvts, *synth);
}

void VessaSynthAudioProcessor::applyParameterChanges()
{
    parameters.applyChanges(*synth);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VessaSynthAudioProcessor();
}

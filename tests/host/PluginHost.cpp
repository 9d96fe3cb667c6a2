/*
 * Implements the test host: a format manager with JUCE's default formats, with the LV2 format also
 * shown the build's bundle folder, that finds the built plug-in, instantiates it and prepares it
 * for playback. The constructor stores itself in a file-level pointer that get returns, and the
 * destructor clears it. describe checks that the format exists, that no other LV2 bundle carries
 * the plug-in's URI, and that exactly one plug-in type is found; load turns that description into
 * a prepared instance. renderBlocks and findParameter drive any loaded instance, and authorAddress
 * reads the author's e-mail from each format's own data.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>
#include <pluginterfaces/base/ipluginbase.h>

namespace
{
// Set by the constructor and cleared by the destructor; null while no host is alive.
PluginHost* current = nullptr;

juce::String fileOrIdentifierFor(const juce::String& formatName)
{
    // Any name other than LV2 is treated as VST3 and gets the bundle path.
    if (formatName == "LV2")
        return VESSA_LV2_URI; // LV2 plug-ins are known by URI once their bundle's folder is searched
    return VESSA_VST3_BUNDLE;
}

/** A bundle of the same URI in a folder that JUCE's LV2 host reads before the build's (an installed copy),
    which it would load in the build's place; empty when there is none. */
juce::String shadowingBundle(juce::AudioPluginFormat& lv2)
{
    // The build's own bundle is skipped by comparing whole paths, so only other copies count.
    const juce::File build(VESSA_LV2_BUNDLE);
    const auto folders = lv2.getDefaultLocationsToSearch();
    // Only the direct children of each default folder are searched, namely directories ending in
    // .lv2. A bundle counts when its manifest.ttl text contains the URI anywhere, and the first
    // match wins.
    for (int i = 0; i < folders.getNumPaths(); ++i)
        for (const auto& bundle : folders[i].findChildFiles(juce::File::findDirectories, false, "*.lv2"))
            if (bundle != build &&
                bundle.getChildFile("manifest.ttl").loadFileAsString().contains(VESSA_LV2_URI))
                return bundle.getFullPathName();
    return {};
}
} // namespace

PluginHost::PluginHost()
{
    // Must come before the LV2 search below, since findFormat finds nothing until the formats are
    // added.
    formats.addDefaultFormats();

    // JUCE's LV2 format scans only the system folders and ignores LV2_PATH: show it the build's own.
    if (auto* lv2 = findFormat("LV2"))
        lv2->searchPathsForPlugins(
            juce::FileSearchPath(juce::File(VESSA_LV2_BUNDLE).getParentDirectory().getFullPathName()), true,
            false);

    // A later host replaces this one here, and get returns the newest.
    current = this;
}

PluginHost::~PluginHost()
{
    current = nullptr;
}

juce::String PluginHost::authorAddress(const juce::String& formatName)
{
    if (formatName == "LV2")
    {
        const auto data = juce::File(VESSA_LV2_BUNDLE).getChildFile("dsp.ttl").loadFileAsString();
        // Takes the text between the first "foaf:mbox <" and the next ">"; when the marker is
        // missing, fromFirstOccurrenceOf yields an empty string, and so does the result.
        return data.fromFirstOccurrenceOf("foaf:mbox <", false, false)
            .upToFirstOccurrenceOf(">", false, false);
    }

    // Straight from the module's factory, as a VST3 host reads it.
    juce::DynamicLibrary module;
    // The Linux x86_64 binary inside the bundle, named after the bundle without its extension.
    const auto binary =
        juce::File(VESSA_VST3_BUNDLE)
            .getChildFile("Contents/x86_64-linux")
            .getChildFile(juce::File(VESSA_VST3_BUNDLE).getFileNameWithoutExtension() + ".so");
    if (!module.open(binary.getFullPathName()))
        return {};
    using GetFactory = Steinberg::IPluginFactory* (*)();
    const auto getFactory = reinterpret_cast<GetFactory>(module.getFunction("GetPluginFactory"));
    // A missing entry point and a null factory both end in an empty result.
    auto* factory = getFactory != nullptr ? getFactory() : nullptr;
    if (factory == nullptr)
        return {};
    Steinberg::PFactoryInfo info;
    const bool read = factory->getFactoryInfo(&info) == Steinberg::kResultOk;
    // info was filled in as a local struct, so its e-mail can still be read after the factory is
    // released.
    factory->release();
    return read ? juce::String(info.email) : juce::String();
}

PluginHost& PluginHost::get()
{
    // Debug builds stop here when get is called while no host exists.
    jassert(current != nullptr);
    return *current;
}

std::vector<std::string> PluginHost::formatNames()
{
    return {"VST3", "LV2"};
}

juce::AudioPluginFormat* PluginHost::findFormat(const juce::String& formatName) const
{
    for (auto* format : formats.getFormats())
        if (format->getName() == formatName)
            return format;
    return nullptr;
}

juce::PluginDescription PluginHost::describe(const juce::String& formatName)
{
    auto* format = findFormat(formatName);
    // A format missing from the manager fails the test and returns an empty description, which
    // load treats as a failed load.
    if (format == nullptr)
    {
        ADD_FAILURE() << "this host was built without the " << formatName << " format";
        return {};
    }

    // Only LV2 is checked for shadowing; for other formats shadow is empty and the check is
    // skipped.
    if (const auto shadow = formatName == "LV2" ? shadowingBundle(*format) : juce::String();
        shadow.isNotEmpty())
    {
        ADD_FAILURE() << "LV2: " << shadow
                      << " has the plug-in's URI and would be loaded instead of the build";
        return {};
    }

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile(found, fileOrIdentifierFor(formatName));
    // Zero types and several types both fail, since the tests need one unambiguous plug-in.
    if (found.size() != 1)
    {
        ADD_FAILURE() << formatName << ": expected one plug-in in " << fileOrIdentifierFor(formatName)
                      << ", found " << found.size();
        return {};
    }
    return *found[0];
}

std::unique_ptr<juce::AudioPluginInstance> PluginHost::load(const juce::String& formatName, double sampleRate,
                                                            int blockSize)
{
    const auto description = describe(formatName);
    // describe has already added the failure, so load only passes on the null.
    if (description.fileOrIdentifier.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = formats.createPluginInstance(description, sampleRate, blockSize, error);
    if (instance == nullptr)
    {
        ADD_FAILURE() << formatName << ": the plug-in did not load: " << error;
        return nullptr;
    }
    // Buses are enabled before prepareToPlay, so the instance is prepared with its full bus
    // layout.
    instance->enableAllBuses();
    instance->prepareToPlay(sampleRate, blockSize);
    return instance;
}

juce::AudioBuffer<float> renderBlocks(juce::AudioPluginInstance& instance, int numBlocks, int blockSize,
                                      const juce::MidiBuffer& firstBlockMidi)
{
    // processBlock works in place on one buffer, which needs room for both inputs and outputs;
    // with 0 inputs and 2 outputs this gives 2 channels.
    const int numChannels =
        juce::jmax(instance.getTotalNumInputChannels(), instance.getTotalNumOutputChannels());
    juce::AudioBuffer<float> output(numChannels, numBlocks * blockSize);
    juce::AudioBuffer<float> block(numChannels, blockSize);

    for (int b = 0; b < numBlocks; ++b)
    {
        // A fresh buffer for each block: later blocks get no events, and the caller's MIDI is
        // copied, so anything processBlock writes into the MIDI never reaches the caller.
        juce::MidiBuffer midi;
        if (b == 0)
            midi = firstBlockMidi;
        // Cleared each time, so the input channels carry silence and nothing left from the
        // previous block is passed back in.
        block.clear();
        instance.processBlock(block, midi);
        // Block b lands at sample b * blockSize, so with 512-sample blocks block 2 starts at 1024.
        for (int c = 0; c < numChannels; ++c)
            output.copyFrom(c, b * blockSize, block, c, 0, blockSize);
    }
    return output;
}

juce::AudioProcessorParameter* findParameter(juce::AudioPluginInstance& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName(1024) == name)
            return parameter;
    return nullptr;
}

void pumpMessages(int milliseconds)
{
    // Blocks the calling thread for the given time while it dispatches messages.
    juce::MessageManager::getInstance()->runDispatchLoopUntil(milliseconds);
}

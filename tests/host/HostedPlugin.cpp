/*
 * Scans a VST3 bundle for the plug-ins it describes and creates an instance of the first,
 * reporting failures to the running test.
 */
#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

juce::OwnedArray<juce::PluginDescription> HostedPlugin::describe (const juce::String& bundlePath)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundlePath);
    return types;
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::load (const juce::String& bundlePath, double sampleRate,
                                                               int blockSize)
{
    const auto types = describe (bundlePath);
    if (types.isEmpty())
    {
        // Recording a failure does not end the test, so null is returned too and the caller has to
        // check for it.
        ADD_FAILURE() << "no plug-in found in " << bundlePath;
        return nullptr;
    }

    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
    if (instance == nullptr)
        ADD_FAILURE() << "could not instantiate " << bundlePath << ": " << error;
    return instance;
}

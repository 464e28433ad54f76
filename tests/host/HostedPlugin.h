#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a built VST3 bundle through the framework's own VST3 hosting, as a DAW would.
struct HostedPlugin
{
    static juce::OwnedArray<juce::PluginDescription> describe (const juce::String& bundlePath);
    static std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& bundlePath, double sampleRate,
                                                            int blockSize);
};

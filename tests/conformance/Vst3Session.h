#pragma once

#include "tests/conformance/ParameterChanges.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One instance of a product loaded from its built VST3 bundle through the framework's VST3
// hosting, driven as a host drives it: set up, activated and saved on the message thread, processed
// through the raw VST3 audio processor (with the host's parameter changes inside each call) on an
// audio thread. Every process call counts the heap allocations and mutex locks made on the calling
// thread, per session and for the whole suite.
class Vst3Session
{
public:
    struct Parameter
    {
        Steinberg::Vst::ParamID id;
        std::string name;
        double defaultValue;   // normalised
        bool isSwitch;         // on or off: two steps
    };

    struct AudioThreadCounts
    {
        // blocks: what the wrapper hands the processor; it cuts a block larger than the prepared
        // maximum into chunks of that size.
        std::uint64_t calls = 0, blocks = 0, samples = 0, parameterChanges = 0, allocations = 0, locks = 0;
    };

    // Loads the product built by this build target (TovrelTape and so on) and prepares it.
    Vst3Session (const std::string& target, double sampleRate, int maxBlock, int channels = 2);
    ~Vst3Session();

    // Message thread.
    void prepare (double sampleRate, int maxBlock, int channels);
    void release();
    int reportedLatency() const;
    Steinberg::Vst::ParamID bypassParameterId() const;   // the host's bypass switch
    int channels() const noexcept { return numChannels; }
    double sampleRate() const noexcept { return rate; }
    const std::vector<Parameter>& parameters() const noexcept { return processorParameters; }
    int parameterIndex (const std::string& name) const;   // -1 if there is none
    double parameterValue (int index) const;              // normalised, as the controller holds it
    std::vector<double> parameterValues() const;
    void setParameter (int index, double normalised);   // as a host's message thread automates

    // The host's view holds each value as the host sent it; after a save and restore it holds
    // the plug-in's own, snapped to the parameter's steps.
    void refreshHostView();
    juce::MemoryBlock saveState() const;   // the host's whole saved block
    void restoreState (const juce::MemoryBlock& state);
    juce::MemoryBlock componentState() const;   // the plug-in's own part of it
    void restoreComponentState (const void* data, size_t size);

    // Audio thread: processes numSamples from `input` into `output`, both from sample `start`, with
    // these parameter changes (if any). Allocates nothing itself.
    void process (const juce::AudioBuffer<float>& input, juce::AudioBuffer<float>& output, int start, int numSamples,
                  Steinberg::Vst::IParameterChanges* changes = nullptr) noexcept;

    // Audio thread: a block of numSamples whose buses carry no channels.
    void processWithoutChannels (int numSamples) noexcept;

    // Counts since construction (the caller reads them after its audio thread has stopped).
    const AudioThreadCounts& counts() const noexcept { return audioThreadCounts; }

private:
    void processBuses (float** inputs, float** outputs, int channels, int numSamples,
                       Steinberg::Vst::IParameterChanges* changes) noexcept;

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    std::vector<Parameter> processorParameters;
    double rate = 0.0;
    int numChannels = 0;
    int preparedMaxBlock = 0;
    AudioThreadCounts audioThreadCounts;
};

#pragma once

#include "plugins/lv2/Lv2Identity.h"

#include "plugins/lv2/Lv2MessageLoop.h"
#include "plugins/lv2/Lv2Transport.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <lv2/core/lv2.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <atomic>
#include <memory>
#include <vector>

// One instance of a product as an LV2 host runs it. Every parameter is an input control port:
// run() hands each port value the host changed to its parameter. A restored state is the end
// result: the port values the host holds at that moment (which may be its defaults, or values
// older than the state) are taken as known and only later changes apply.
class Lv2Plugin
{
public:
    Lv2Plugin (const Lv2Identity&, double sampleRate, const LV2_URID_Map&, int maxBlockLength);
    ~Lv2Plugin();

    void connectPort (uint32_t port, void* data) noexcept;
    void activate();
    void run (uint32_t numSamples) noexcept;
    void deactivate();

    LV2_State_Status save (LV2_State_Store_Function, LV2_State_Handle);
    LV2_State_Status restore (LV2_State_Retrieve_Function, LV2_State_Handle);

    juce::AudioProcessor& getProcessor() noexcept { return *processor; }

    // Whether the plug-in has already seen this value on the parameter's port: the panel then
    // learns nothing new from the host's report of it.
    bool isKnownHostValue (int parameterIndex, float value) const noexcept;

private:
    void takeHostValues() noexcept;
    void rememberHostValues() noexcept;
    void processChunk (uint32_t start, uint32_t length, bool bypassed) noexcept;

    juce::ScopedJuceInitialiser_GUI framework;
    Lv2MessageThread messageThread;

    std::unique_ptr<juce::AudioProcessor> processor;
    const juce::Array<juce::AudioProcessorParameter*>& parameters;
    const double sampleRate;
    const int maxBlockLength;
    const LV2_URID stateKey, stringType;

    std::vector<const float*> audioInputs, parameterPorts;
    std::vector<float*> audioOutputs;
    float* latencyPort = nullptr;
    const float* enabledPort = nullptr;
    const LV2_Atom_Sequence* eventPort = nullptr;
    Lv2Transport transport;

    // The last value seen on each parameter's port; NaN until the first run.
    std::unique_ptr<std::atomic<float>[]> hostValues;
    std::atomic<bool> adoptHostValues { false };

    juce::AudioBuffer<float> work;
    juce::MidiBuffer noMidi;
    bool active = false;
};

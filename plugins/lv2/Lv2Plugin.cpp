/*
 * Drives a framework processor from LV2's calls. connectPort() only stores pointers; activate()
 * prepares the processor; run() takes changed port values, reads the transport, reports the
 * latency and then processes audio in blocks of at most maxBlockLength. hostValues ties run(),
 * restore() and the panel together: a port value counts as a change only when it differs from the
 * one remembered there.
 */
#include "plugins/lv2/Lv2Plugin.h"

#include "plugins/lv2/Lv2ParameterPort.h"
#include "plugins/lv2/Lv2Ports.h"

#include <lv2/atom/atom.h>

#include <cmath>
#include <cstring>
#include <limits>

// The product's creation function (plugins/PluginEntry.cpp).
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

// Members are initialised in the header's order, so the processor must stay declared ahead of the
// parameter reference, which the sizes of the port and value arrays depend on.
Lv2Plugin::Lv2Plugin (const Lv2Identity& identity, double rate, const LV2_URID_Map& map, int maxBlock)
    : processor (createPluginFilter()),
      parameters (processor->getParameters()),
      sampleRate (rate),
      maxBlockLength (maxBlock),
      stateKey (map.map (map.handle, identity.stateUri().c_str())),
      stringType (map.map (map.handle, LV2_ATOM__String)),
      audioInputs (lv2Ports::numAudioChannels, nullptr),
      parameterPorts ((size_t) parameters.size(), nullptr),
      audioOutputs (lv2Ports::numAudioChannels, nullptr),
      transport (map),
      hostValues (new std::atomic<float>[(size_t) parameters.size()]),
      work ((int) lv2Ports::numAudioChannels, maxBlock)
{
    // NaN equals nothing, so the first finite value on each port counts as new.
    for (int index = 0; index < parameters.size(); ++index)
        hostValues[(size_t) index].store (std::numeric_limits<float>::quiet_NaN());
    processor->setPlayHead (&transport);
}

Lv2Plugin::~Lv2Plugin() = default;

void Lv2Plugin::connectPort (uint32_t port, void* data) noexcept
{
    using namespace lv2Ports;
    // The chain relies on the port numbering: inputs, then outputs, then latency. A null pointer
    // disconnects a port, which is why each use tests for it.
    if (port < firstAudioOutput)
        audioInputs[port - firstAudioInput] = static_cast<const float*> (data);
    else if (port < latency)
        audioOutputs[port - firstAudioOutput] = static_cast<float*> (data);
    else if (port == latency)
        latencyPort = static_cast<float*> (data);
    else if (port == enabled)
        enabledPort = static_cast<const float*> (data);
    else if (port == events)
        eventPort = static_cast<const LV2_Atom_Sequence*> (data);
    else if (const auto index = parameterIndexOf (port, parameters.size()); index >= 0)
        parameterPorts[(size_t) index] = static_cast<const float*> (data);
}

void Lv2Plugin::activate()
{
    processor->setRateAndBufferSizeDetails (sampleRate, maxBlockLength);
    processor->prepareToPlay (sampleRate, maxBlockLength);
    // Set only once the processor is prepared; until then run() outputs silence.
    active = true;
}

void Lv2Plugin::deactivate()
{
    active = false;
    processor->releaseResources();
}

void Lv2Plugin::run (uint32_t numSamples) noexcept
{
    // Taken ahead of the audio, so a change applies to this whole run, and is also taken when
    // numSamples is 0.
    takeHostValues();
    transport.read (eventPort, numSamples, sampleRate);

    if (latencyPort != nullptr)
        *latencyPort = (float) processor->getLatencySamples();

    // lv2:enabled: 0 asks for the plug-in's own bypass, which keeps its latency.
    const bool bypassed = enabledPort != nullptr && *enabledPort < 0.5f;

    // With a block length of 8192, 20000 samples run as 8192, 8192 and 3616.
    for (uint32_t start = 0; start < numSamples; start += (uint32_t) maxBlockLength)
        processChunk (start, std::min ((uint32_t) maxBlockLength, numSamples - start), bypassed);
}

// The host's buffers may be shared between inputs and outputs in any way, so the audio goes
// through the prepared buffer.
void Lv2Plugin::processChunk (uint32_t start, uint32_t length, bool bypassed) noexcept
{
    // Both inputs are copied before an output is written. An unconnected input, or an inactive
    // plug-in, leaves zeros here.
    for (size_t channel = 0; channel < lv2Ports::numAudioChannels; ++channel)
    {
        auto* destination = work.getWritePointer ((int) channel);
        if (active && audioInputs[channel] != nullptr)
            std::memcpy (destination, audioInputs[channel] + start, length * sizeof (float));
        else
            std::fill (destination, destination + length, 0.0f);
    }

    if (active)
    {
        // Wraps the work buffer's memory at this chunk's length, without allocating or copying.
        juce::AudioBuffer<float> chunk (work.getArrayOfWritePointers(), work.getNumChannels(), (int) length);
        if (bypassed)
            processor->processBlockBypassed (chunk, noMidi);
        else
            processor->processBlock (chunk, noMidi);
    }

    for (size_t channel = 0; channel < lv2Ports::numAudioChannels; ++channel)
        if (audioOutputs[channel] != nullptr)
            std::memcpy (audioOutputs[channel] + start, work.getReadPointer ((int) channel), length * sizeof (float));
}

void Lv2Plugin::takeHostValues() noexcept
{
    // Reading the flag clears it, so only the first run after a restore adopts values.
    const bool adopt = adoptHostValues.exchange (false);

    for (size_t index = 0; index < parameterPorts.size(); ++index)
    {
        if (parameterPorts[index] == nullptr)
            continue;

        const float value = *parameterPorts[index];
        if (! std::isfinite (value) || value == hostValues[index].load (std::memory_order_relaxed))
            continue;

        // While adopting, the value is recorded but not applied. If a restored gain is -6 and the
        // port still says 0, the 0 is noted and the gain stays; a later -3 differs from 0 and is
        // applied.
        hostValues[index].store (value, std::memory_order_relaxed);
        if (adopt)
            continue;

        auto& parameter = *parameters[(int) index];
        const auto normalised = lv2ParameterPort::normalisedValue (parameter, value);
        // Skips the notification when the parameter already holds the value.
        if (normalised != parameter.getValue())
            parameter.setValueNotifyingHost (normalised);
    }
}

void Lv2Plugin::rememberHostValues() noexcept
{
    for (size_t index = 0; index < parameterPorts.size(); ++index)
        if (parameterPorts[index] != nullptr && std::isfinite (*parameterPorts[index]))
            hostValues[index].store (*parameterPorts[index]);
    // Raised after the values are stored. It covers ports the host rewrites between the restore
    // and the next run.
    adoptHostValues = true;
}

bool Lv2Plugin::isKnownHostValue (int parameterIndex, float value) const noexcept
{
    // The index test comes first and guards the array access. A value not yet seen is NaN and
    // matches nothing.
    return juce::isPositiveAndBelow (parameterIndex, parameters.size())
        && hostValues[(size_t) parameterIndex].load() == value;
}

// The state is the processor's saved block as the framework's Base64 text, the form 1.0.0 stored.
LV2_State_Status Lv2Plugin::save (LV2_State_Store_Function store, LV2_State_Handle handle)
{
    juce::MemoryBlock block;
    processor->getStateInformation (block);
    const auto text = block.toBase64Encoding();
    // The size includes the terminating zero, which getNumBytesAsUTF8() leaves out.
    return (LV2_State_Status) store (handle, stateKey, text.toRawUTF8(), text.getNumBytesAsUTF8() + 1, stringType,
                                     LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

LV2_State_Status Lv2Plugin::restore (LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle)
{
    size_t size = 0;
    uint32_t type = 0, flags = 0;
    const auto* data = static_cast<const char*> (retrieve (handle, stateKey, &size, &type, &flags));
    if (data == nullptr)
        return LV2_STATE_ERR_NO_PROPERTY;
    if (type != stringType)
        return LV2_STATE_ERR_BAD_TYPE;

    juce::MemoryBlock block;
    // The length is bounded by the stored size, so text without a terminating zero is read no
    // further than its end. If decoding fails, the processor keeps its state.
    if (! block.fromBase64Encoding (juce::String::fromUTF8 (data, (int) strnlen (data, size))))
        return LV2_STATE_ERR_UNKNOWN;

    processor->setStateInformation (block.getData(), (int) block.getSize());
    // Comes after the state is set, so the port values now held by the host cannot override it on
    // the next run.
    rememberHostValues();
    return LV2_STATE_SUCCESS;
}

#pragma once

#include "processor/EmberFinish.h"

#include <cmath>
#include <vector>

// Small helpers for driving an EmberFinish the way a host does.
namespace harness
{
// Sets a parameter to a plain (unnormalised) value through the parameter, as the host would.
inline void setValue (EmberFinish& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

// Every section's amount of the variant at the given value (the switches stay at their defaults).
inline void setAllAmounts (EmberFinish& processor, float value)
{
    for (const char* id : { "weight", "ignite", "heat", "air", "punch" })
        if (processor.getParameterTree().getParameter (id) != nullptr)
            setValue (processor, id, value);
}

// Every section at amount, the limiter on (full chain), the panel showing; then prepared.
inline void prepareWithEverythingOn (EmberFinish& processor, double rate, int maxBlock, float amount = 0.5f)
{
    setAllAmounts (processor, amount);
    if (processor.isFullChain())
        setValue (processor, "limiter_enabled", 1.0f);
    processor.getDisplayRecord().displayActive = true;
    processor.prepareToPlay (rate, maxBlock);
}

inline juce::AudioBuffer<float> sineBuffer (int channels, int length, float frequency, float sampleRate, float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * frequency * (float) i / sampleRate
                                                            + 0.5f * (float) ch));
    return buffer;
}

// Reproducible noise, a different stream per channel.
inline juce::AudioBuffer<float> noiseBuffer (int channels, int length, float amplitude, int seed = 1)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, amplitude * (2.0f * random.nextFloat() - 1.0f));
    return buffer;
}

inline void process (EmberFinish& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
}

// Processes the buffer in consecutive host blocks of the given lengths (which must add up to it).
inline void processInPieces (EmberFinish& processor, juce::AudioBuffer<float>& buffer, const std::vector<int>& pieces)
{
    int start = 0;
    for (int length : pieces)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);
        process (processor, piece);
        start += length;
    }
}

inline bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples()) != 0)
            return false;
    return true;
}

inline bool sameState (const ChannelState& a, const ChannelState& b)
{
    return a.bodyLow == b.bodyLow && a.attackFast == b.attackFast && a.attackSlow == b.attackSlow
        && a.attackLevel == b.attackLevel && a.densityTone == b.densityTone;
}

inline void useMonoLayout (EmberFinish& processor)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    processor.setBusesLayout (mono);
}
} // namespace harness

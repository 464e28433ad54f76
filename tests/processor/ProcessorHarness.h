#pragma once

#include "processor/shell/EmberFinish.h"
#include "tests/support/ShapeOneStep.h"

#include <cmath>
#include <cstring>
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

inline juce::AudioBuffer<float> sineBuffer (int channels, int length, float frequency, float sampleRate,
                                            float amplitude)
{
    juce::AudioBuffer<float> buffer (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i,
                              amplitude
                                  * std::sin (2.0f * juce::MathConstants<float>::pi * frequency * (float) i / sampleRate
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

// As the host calls it while its bypass is on.
inline void processBypassed (EmberFinish& processor, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);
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
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * (size_t) a.getNumSamples())
            != 0)
            return false;
    return true;
}

// One section on one channel, a step at a time, as the chain's scalar step runs it: y is the
// running sample, x the chain input.
template <class Section>
struct OneSection
{
    explicit OneSection (double fs4) : coefficients (Section::design (fs4)) {}
    explicit OneSection (const typename Section::Coefficients& k) : coefficients (k) {}

    float step (double amount, double y, double x)
    {
        lanes::LaneMemo memo;
        const auto terms = Section::termsFor ((float) amount, memo);
        sections::TraceOf<Section, float> trace {};
        Section::recurse (memory, coefficients, (float) y, (float) x, trace);
        return sections::shapeOneStep<Section, float> (terms, trace, (float) y, (float) x);
    }
    float step (double amount, double y) { return step (amount, y, y); }

    typename Section::Coefficients coefficients;
    sections::MemoryOf<Section, float> memory {};
};

// Whether one channel's memory of every section is the same in both (bit for bit).
inline bool sameMemory (const chain::SectionStates& a, const chain::SectionStates& b, size_t channel)
{
    bool same = true;
    sections::forEachSection (
        [&] (auto section)
        {
            using Section = decltype (section);
            const auto& x = a.of<Section>().memory[channel];
            const auto& y = b.of<Section>().memory[channel];
            same = same && (x.empty() || std::memcmp (x.data(), y.data(), sizeof (float) * x.size()) == 0);
        });
    return same;
}

// Whether one channel's memory of every section is all zeros.
inline bool memoryIsClear (const chain::SectionStates& states, size_t channel)
{
    return sameMemory (states, chain::SectionStates {}, channel);
}

inline void useMonoLayout (EmberFinish& processor)
{
    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    processor.setBusesLayout (mono);
}
}   // namespace harness

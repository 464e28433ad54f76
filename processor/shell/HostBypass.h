#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// The host's bypass. Bypassed, the output is the input delayed by the processor's latency, so a
// bypassed track stays in time with the rest of the mix. Switching either way crossfades between
// the chain's output and that delayed input, starting at the first sample processed in the new
// mode; the chain runs all the while, so both sides of the fade are always current.
class HostBypass
{
public:
    // Short enough to feel immediate; long enough that even a full-scale difference between the
    // two sides moves the output by under 0.005 per sample at 44.1 kHz.
    static constexpr double fadeSeconds = 0.01;

    // Sizes everything for chunks of up to maxBlock samples; forgets the past as reset does.
    void prepare (double sampleRate, int numChannels, int maxBlock, int latencySamples);

    // Forgets the input it holds and any fade running: the next chunk starts settled in its own
    // mode, after silence.
    void reset() noexcept;

    // Around one chunk of the chain, on the audio thread: keep the chunk's input before the chain
    // overwrites it, then blend the delayed input into the chain's output as the mode asks.
    void keepInput (const juce::dsp::AudioBlock<float>& chunk) noexcept;
    void blend (const juce::dsp::AudioBlock<float>& chunk, bool bypassed) noexcept;

    // How much of the chain's output the last sample carried: 1 in, 0 bypassed.
    float processedLevel() const noexcept { return level; }
    int fadeLength() const noexcept { return fadeSamples; }

private:
    void follow (bool bypassed) noexcept;
    void putDelayedInput (const juce::dsp::AudioBlock<float>& chunk, size_t from) const noexcept;
    size_t crossfade (const juce::dsp::AudioBlock<float>& chunk) noexcept;
    void keepLatestInputOnly (int chunkLength) noexcept;
    const float* delayedInput (size_t channel) const noexcept { return line.getReadPointer ((int) channel); }

    // Per channel: the last `latency` samples of input, then the current chunk's.
    juce::AudioBuffer<float> line;
    int latency = 0;
    int fadeSamples = 1;

    bool settled = false;       // false until the first chunk after prepare or reset
    bool bypassedNow = false;   // the mode the fade heads for
    float level = 1.0f;         // of the chain's output
    float step = 0.0f;
    int fadeLeft = 0;
};

#include "processor/shell/HostBypass.h"

#include <cmath>
#include <cstring>

void HostBypass::prepare (double sampleRate, int numChannels, int maxBlock, int latencySamples)
{
    latency = std::max (0, latencySamples);
    fadeSamples = std::max (1, (int) std::lround (fadeSeconds * sampleRate));
    line.setSize (std::max (1, numChannels), latency + std::max (1, maxBlock));
    reset();
}

void HostBypass::reset() noexcept
{
    line.clear();
    settled = false;
    fadeLeft = 0;
}

void HostBypass::keepInput (const juce::dsp::AudioBlock<float>& chunk) noexcept
{
    jassert ((int) chunk.getNumChannels() <= line.getNumChannels()
             && (int) chunk.getNumSamples() <= line.getNumSamples() - latency);

    for (size_t ch = 0; ch < chunk.getNumChannels(); ++ch)
        juce::FloatVectorOperations::copy (line.getWritePointer ((int) ch, latency), chunk.getChannelPointer (ch),
                                           (int) chunk.getNumSamples());
}

void HostBypass::blend (const juce::dsp::AudioBlock<float>& chunk, bool bypassed) noexcept
{
    follow (bypassed);

    // Past the fade, the chain's output stays exactly as it is, or the delayed input replaces it.
    const size_t faded = crossfade (chunk);
    if (bypassedNow)
        putDelayedInput (chunk, faded);

    keepLatestInputOnly ((int) chunk.getNumSamples());
}

// The first chunk after prepare or reset takes its mode at once; later a change of mode starts a
// fade from wherever the output stands, so a switch back during a fade turns it round.
void HostBypass::follow (bool bypassed) noexcept
{
    if (! settled)
    {
        settled = true;
        bypassedNow = bypassed;
        level = bypassed ? 0.0f : 1.0f;
        fadeLeft = 0;
        return;
    }

    if (bypassed == bypassedNow)
        return;

    bypassedNow = bypassed;
    fadeLeft = fadeSamples;
    step = ((bypassed ? 0.0f : 1.0f) - level) / (float) fadeSamples;
}

void HostBypass::putDelayedInput (const juce::dsp::AudioBlock<float>& chunk, size_t from) const noexcept
{
    if (from >= chunk.getNumSamples())
        return;

    for (size_t ch = 0; ch < chunk.getNumChannels(); ++ch)
        juce::FloatVectorOperations::copy (chunk.getChannelPointer (ch) + from, delayedInput (ch) + from,
                                           (int) (chunk.getNumSamples() - from));
}

// The fade's part of the chunk, from its start; the fade's last sample lands exactly on its end level.
size_t HostBypass::crossfade (const juce::dsp::AudioBlock<float>& chunk) noexcept
{
    const size_t fading = std::min (chunk.getNumSamples(), (size_t) fadeLeft);
    const float endLevel = bypassedNow ? 0.0f : 1.0f;

    for (size_t i = 0; i < fading; ++i)
    {
        --fadeLeft;
        level = fadeLeft > 0 ? level + step : endLevel;

        for (size_t ch = 0; ch < chunk.getNumChannels(); ++ch)
        {
            float& sample = chunk.getChannelPointer (ch)[i];
            sample = level * sample + (1.0f - level) * delayedInput (ch)[i];
        }
    }

    return fading;
}

// What the next chunk's first samples are delayed from.
void HostBypass::keepLatestInputOnly (int chunkLength) noexcept
{
    if (latency == 0)
        return;

    for (int ch = 0; ch < line.getNumChannels(); ++ch)
    {
        float* samples = line.getWritePointer (ch);
        std::memmove (samples, samples + chunkLength, (size_t) latency * sizeof (float));
    }
}

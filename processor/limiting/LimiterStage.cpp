#include "processor/limiting/LimiterStage.h"

#include "processor/dsp/FiniteOrZero.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Rounds half to even after holding the value within the engine's range, so that no value (not
// even a NaN) converts to an integer out of range.
std::int32_t roundIntoRange (float value, LimiterEngine::ParameterId id) noexcept
{
    const auto& range = LimiterEngine::parameterRanges[id];
    const float held = std::fmin (std::fmax (value, (float) range.minimum), (float) range.maximum);
    return (std::int32_t) std::nearbyint (held);
}
}   // namespace

std::int32_t LimiterStage::thresholdToEngine (float decibels) noexcept
{
    return roundIntoRange (decibels * 100.0f, LimiterEngine::threshold);
}

std::int32_t LimiterStage::releaseToEngine (float release) noexcept
{
    return roundIntoRange (release, LimiterEngine::release);
}

void LimiterStage::prepare (double sampleRate, int channels, int maxBlock) noexcept
{
    available = false;

    try
    {
        limiterChannels = (unsigned int) std::max (channels, 0);
        interleaveBuffer.assign ((size_t) limiterChannels * (size_t) std::max (maxBlock, 0), 0.0f);
        engine.prepare (sampleRate, limiterChannels, (std::uint64_t) std::max (maxBlock, 0));
        engine.setParameter (LimiterEngine::reconstruction, 0);
        engine.setParameter (LimiterEngine::ditherOff, 1);
        available = true;
    }
    catch (const std::exception&)
    {
        // A rate or block size the engine refuses: bypassed for this preparation.
    }
}

bool LimiterStage::controlStep() noexcept
{
    const bool enabled = available && parameters.enabled != nullptr && parameters.enabled->load (relaxed) >= 0.5f;

    if (enabled)
    {
        if (! limiterWasOn)
            engine.reset();

        sendIfChanged (LimiterEngine::threshold, thresholdToEngine (parameters.threshold->load (relaxed)));
        sendIfChanged (LimiterEngine::release, releaseToEngine (parameters.release->load (relaxed)));
    }

    limiterWasOn = enabled;
    engine.beginBlock();
    return enabled;
}

// Sending an unchanged value would needlessly restart the engine's detectors.
void LimiterStage::sendIfChanged (LimiterEngine::ParameterId id, std::int32_t value)
{
    if (engine.getParameter (id) != value)
        engine.setParameter (id, value);
}

void LimiterStage::audioStep (const juce::dsp::AudioBlock<float>& chunk) noexcept
{
    const size_t frames = chunk.getNumSamples();
    const size_t chunkChannels = std::min ((size_t) limiterChannels, chunk.getNumChannels());

    for (size_t i = 0; i < frames; ++i)
        for (size_t ch = 0; ch < limiterChannels; ++ch)
            interleaveBuffer[i * limiterChannels + ch] = ch < chunkChannels
                ? finiteOrZero (chunk.getChannelPointer (ch)[i])
                : 0.0f;

    try
    {
        engine.process (interleaveBuffer.data(), frames);
    }
    catch (const std::exception&)
    {
        // The chain keeps the engine's conditions, so this is never reached; should it be, the
        // chunk passes unlimited and the stage stays bypassed until the next prepare.
        available = false;
        return;
    }

    for (size_t i = 0; i < frames; ++i)
        for (size_t ch = 0; ch < chunkChannels; ++ch)
            chunk.getChannelPointer (ch)[i] = interleaveBuffer[i * limiterChannels + ch];
}

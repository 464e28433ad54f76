#include "processor/chain/SignalChain.h"

#include "processor/oversampling/PolyphaseOversampler.h"

#include <algorithm>

namespace
{
// The chain runs inside the oversampler, at its rate.
constexpr double oversamplingFactor = (double) PolyphaseOversampler::factor;
}   // namespace

SignalChain::SignalChain() noexcept : kernels (&wide::kernelsFor (wide::bestInstructionSet())) {}

bool SignalChain::useInstructionSet (wide::InstructionSet set) noexcept
{
    if (! wide::isSupported (set))
        return false;

    kernels = &wide::kernelsFor (set);
    return true;
}

void SignalChain::prepare (double sampleRate, const SlotValues& present)
{
    const double fs4 = oversamplingFactor * sampleRate;
    states.design (fs4);
    chainTerms.prepare (fs4, present);
}

void SignalChain::setTargets (const SlotValues& values) noexcept
{
    chainTerms.setTargets (values);
}

void SignalChain::process (const juce::dsp::AudioBlock<float>& oversampled) noexcept
{
    const size_t channels = std::min (oversampled.getNumChannels(), maxChannels);
    const size_t steps = oversampled.getNumSamples();
    if (channels == 0)
        return;

    // Targets change only between blocks: with no ramp running now, the terms hold for the block.
    if (! chainTerms.anyRamping())
    {
        chainTerms.holdPresentTerms();
        float* y[maxChannels] = {};
        for (size_t ch = 0; ch < channels; ++ch)
            y[ch] = oversampled.getChannelPointer (ch);
        steady.process (y, channels, steps, chainTerms, states, *kernels);
        return;
    }

    for (size_t start = 0; start < steps; start += chain::tileSteps)
    {
        const size_t length = std::min (chain::tileSteps, steps - start);
        float* y[maxChannels] = {};
        for (size_t ch = 0; ch < channels; ++ch)
            y[ch] = oversampled.getChannelPointer (ch) + start;

        // Once the ramps end within the block, the rest of it has steady terms.
        if (! chainTerms.anyRamping())
        {
            chainTerms.holdPresentTerms();
            steady.process (y, channels, steps - start, chainTerms, states, *kernels);
            return;
        }

        ramp.prepare (chainTerms, *kernels, length);
        ramp.process (y, channels, length, states, *kernels);
    }
}

#include "processor/SignalChain.h"

#include "processor/Decibels.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double oversamplingFactor = 4.0;
constexpr double rampSeconds = 0.025;

constexpr int bodySlot = 1, densitySlot = 2, tapeSlot = 3, sheenSlot = 4, attackSlot = 5;
} // namespace

void SignalChain::prepare (double sampleRate, const SlotValues& present)
{
    const double fs4 = oversamplingFactor * sampleRate;

    channelStates = {};
    chainCoefficients = ChainCoefficients::forOversampledRate (fs4);
    chainFilters.design (fs4);

    const int rampLength = (int) std::floor (fs4 * rampSeconds);
    for (size_t slot = 0; slot < slotSmoothers.size(); ++slot)
        slotSmoothers[slot].reset (rampLength, present[slot]);

    termsStale = true;
}

void SignalChain::setTargets (const SlotValues& values) noexcept
{
    for (size_t slot = 0; slot < slotSmoothers.size(); ++slot)
        slotSmoothers[slot].setTarget (values[slot]);
}

void SignalChain::process (const juce::dsp::AudioBlock<float>& oversampled) noexcept
{
    const size_t channels = std::min (oversampled.getNumChannels(), maxChannels);
    const size_t steps = oversampled.getNumSamples();
    size_t j = 0;

    // While a ramp runs, every step has its own terms, shared by the channels.
    for (; j < steps && anySmootherRamping(); ++j)
    {
        advanceSmoothers();
        updateStepTerms();

        for (size_t ch = 0; ch < channels; ++ch)
        {
            float& sample = oversampled.getChannelPointer (ch)[j];
            sample = processSample (ch, sample);
        }
    }

    // Targets change only between chunks, so once no ramp runs the terms hold for the rest of
    // the block and each channel can run through it on its own.
    if (termsStale)
        updateStepTerms();

    for (size_t ch = 0; ch < channels; ++ch)
    {
        float* samples = oversampled.getChannelPointer (ch);
        for (size_t k = j; k < steps; ++k)
            samples[k] = processSample (ch, samples[k]);
    }
}

bool SignalChain::anySmootherRamping() const noexcept
{
    return std::any_of (slotSmoothers.begin(), slotSmoothers.end(), [] (const auto& s) { return s.isRamping(); });
}

// Every smoother moves one step, whether or not its stage runs.
void SignalChain::advanceSmoothers() noexcept
{
    for (auto& smoother : slotSmoothers)
        smoother.advance();
}

void SignalChain::updateStepTerms() noexcept
{
    for (size_t slot = 0; slot < slotSmoothers.size(); ++slot)
        terms.amounts[slot] = slotSmoothers[slot].value();

    terms.tape = TapeTerms::forAmount (terms.amounts[tapeSlot]);
    terms.body = BodyTerms::forAmount (terms.amounts[bodySlot]);
    terms.density = DensityTerms::forAmount (terms.amounts[densitySlot]);
    terms.sheen = SheenTerms::forAmount (terms.amounts[sheenSlot]);
    terms.attack = AttackTerms::forAmount (terms.amounts[attackSlot]);

    // Attack carries its loudness compensation on the output gain, whether or not it runs.
    const float attack = terms.amounts[attackSlot];
    terms.inputGain = decibelsToGain (terms.amounts[inputSlot]);
    terms.outputGain = decibelsToGain (terms.amounts[outputSlot] - 2.7f * attack + 1.55f * terms.attack.e);

    termsStale = false;
}

forcedinline float SignalChain::processSample (size_t ch, float sample) noexcept
{
    auto& state = channelStates[ch];
    const float x = sample * terms.inputGain;
    float y = x;

    if (runs (bodySlot))
        y = processBody (state, chainFilters.bodyBandPass[ch], chainCoefficients, terms.body, y);
    if (runs (densitySlot))
        y = processDensity (state, chainCoefficients, terms.density, y);
    if (runs (tapeSlot))
        y = processTape (terms.tape, y);
    if (runs (sheenSlot))
        y = processSheen (chainFilters.sheenHighPass[ch], chainFilters.sheenBandPass[ch], terms.sheen, y);
    if (runs (attackSlot))
        y = processAttack (state, chainCoefficients, terms.attack, x, y);

    return y * terms.outputGain;
}

/*
 * Runs an oversampled block through the chain sample by sample, each sample passing input gain,
 * the running sections in order, then output gain. The terms are moved on and held once per step,
 * before the channel loop, so the channels of a step share them, while each channel has its own
 * section memory. prepare must come first, since it designs the coefficients for four times the
 * base rate.
 */
#include "tests/support/ScalarChain.h"
#include "tests/support/ShapeOneStep.h"

void ScalarChain::prepare (double sampleRate, const SlotValues& present)
{
    const double fs4 = 4.0 * sampleRate;
    states.design (fs4);
    terms.prepare (fs4, present);
}

void ScalarChain::process (const juce::dsp::AudioBlock<float>& oversampled) noexcept
{
    const size_t channels = std::min (oversampled.getNumChannels(), chain::maxChannels);
    for (size_t j = 0; j < oversampled.getNumSamples(); ++j)
    {
        if (terms.anyRamping())
            terms.advance();
        terms.holdPresentTerms();

        for (size_t ch = 0; ch < channels; ++ch)
        {
            float& sample = oversampled.getChannelPointer (ch)[j];
            sample = processSample (ch, sample);
        }
    }
}

float ScalarChain::processSample (size_t ch, float sample) noexcept
{
    const float x = sample * terms.heldInputGain();
    float y = x;

    sections::forEachSection (
        [&] (auto section)
        {
            using Section = decltype (section);
            if (! terms.runs<Section>())
                return;

            // The trace carries what the recursion finds to the shaping; y then feeds the next
            // section, while x stays the gained input for all of them.
            sections::TraceOf<Section, float> trace {};
            Section::recurse (states.of<Section>().memory[ch], states.of<Section>().coefficients, y, x, trace);
            y = sections::shapeOneStep<Section, float> (terms.heldTerms<Section>(), trace, y, x);
        });

    return y * terms.heldOutputGain();
}

#pragma once

#include "processor/chain/ChainTerms.h"
#include "processor/chain/SectionStates.h"

#include <juce_dsp/juce_dsp.h>

// The chain one step and one channel at a time, through the sections' scalar step (float lanes of
// the same templates the wide path runs): the reference the processor's chain is held to. It
// shares the chain's smoothers, gain law and section state, and nothing of its tiles, pipeline or
// kernels.
class ScalarChain
{
public:
    using SlotValues = chain::ChainTerms::SlotValues;

    void prepare (double sampleRate, const SlotValues& present);
    void setTargets (const SlotValues& values) noexcept { terms.setTargets (values); }
    void process (const juce::dsp::AudioBlock<float>& oversampled) noexcept;

    const chain::SectionStates& sectionStates() const noexcept { return states; }

private:
    float processSample (size_t channel, float sample) noexcept;

    chain::ChainTerms terms;
    chain::SectionStates states;
};

#pragma once

#include "processor/ChainCoefficients.h"
#include "processor/ChainFilters.h"
#include "processor/ChannelState.h"
#include "processor/LinearSmoother.h"
#include "processor/SectionTable.h"
#include "processor/Sections.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The oversampled part of the chain: the seven slot smoothers, the input gain, the five sections
// in slot order (Body, Density, Tape, Sheen, Attack) and the output gain, for one or two channels.
class SignalChain
{
public:
    using SlotValues = std::array<float, numSlots>;
    static constexpr size_t maxChannels = 2;

    // Designs coefficients and filters at four times sampleRate, zeroes the channel state and
    // snaps the smoothers to the present slot values, so the first block starts without a ramp.
    void prepare (double sampleRate, const SlotValues& present);

    // Starts a 25 ms ramp for every slot whose value moved.
    void setTargets (const SlotValues& values) noexcept;

    // Runs the chain in place over an oversampled block of at most two channels.
    void process (const juce::dsp::AudioBlock<float>& oversampled) noexcept;

    const LinearSmoother& slotSmoother (int slot) const noexcept { return slotSmoothers[(size_t) slot]; }
    const ChannelState& channelState (size_t channel) const noexcept { return channelStates[channel]; }
    const ChainCoefficients& coefficients() const noexcept { return chainCoefficients; }
    const ChainFilters& filters() const noexcept { return chainFilters; }

private:
    // Everything a step needs that depends only on the smoothed slot values, shared by the channels.
    struct StepTerms
    {
        SlotValues amounts {};
        float inputGain = 1.0f;
        float outputGain = 1.0f;
        TapeTerms tape {};
        BodyTerms body {};
        DensityTerms density {};
        SheenTerms sheen {};
        AttackTerms attack {};
    };

    bool anySmootherRamping() const noexcept;
    void advanceSmoothers() noexcept;
    void updateStepTerms() noexcept;
    float processSample (size_t channel, float sample) noexcept;
    bool runs (int slot) const noexcept { return terms.amounts[(size_t) slot] > 0.0f; }

    std::array<LinearSmoother, numSlots> slotSmoothers;
    std::array<ChannelState, maxChannels> channelStates;
    ChainFilters chainFilters;
    ChainCoefficients chainCoefficients;
    StepTerms terms;
    bool termsStale = true;
};

#pragma once

#include "processor/chain/ChainTerms.h"
#include "processor/chain/RampTile.h"
#include "processor/chain/SectionStates.h"
#include "processor/chain/SteadyPipeline.h"
#include "processor/chain/WideKernels.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

// The oversampled part of the chain: the slot smoothers (numSlots), the input gain, the sections
// in slot order and the output gain, for one or two channels. Its files, in call order:
//
//   SignalChain          prepare, setTargets, process: a block without a ramp, or tile by tile
//   ChainTerms           the slots' smoothers, the gain law, the terms held while no ramp runs
//   SectionStates        each section's coefficients and each channel's memory
//   StageOrder.h         the stages' per-sample order, which both run paths follow
//   SteadyPipeline       a block without a ramp: the running sections as a pipeline over its tiles
//   RampTile             one tile while a ramp runs: every step with its own amounts and terms
//   Recursions.h         the sections' recursions step by step, several sections in one loop
//   TileTraces.h         what a recursion leaves for its section's shaping
//   WideKernels          the shaping and the per-step terms, several steps per register, per
//                        instruction set (WideKernelsImpl.h, WideKernelsSse2/Avx2.cpp)
//   ../sections/         each section's sound; ChainOrder.h the processing order
//
// A block without a ramp runs as a pipeline of the running sections over its tiles
// (chain/SteadyPipeline); while a ramp runs, tile by tile with per-step terms (chain/RampTile).
// Both run each section's recursion step by step and its shaping several steps per register, from
// the same templates as the sections' scalar step, so the chain gives the step-by-step results bit
// for bit (Tape's approximate tanh, where the chain allows it, excepted: within 1e-6).
class SignalChain
{
public:
    using SlotValues = chain::ChainTerms::SlotValues;
    static constexpr size_t maxChannels = chain::maxChannels;

    SignalChain() noexcept;

    // Designs coefficients and filters at four times sampleRate, zeroes the sections' memory and
    // snaps the smoothers to the present slot values, so the first block starts without a ramp.
    void prepare (double sampleRate, const SlotValues& present);

    // Starts a 25 ms ramp for every slot whose value moved.
    void setTargets (const SlotValues& values) noexcept;

    // Runs the chain in place over an oversampled block of at most two channels. A block without
    // channels changes nothing.
    void process (const juce::dsp::AudioBlock<float>& oversampled) noexcept;

    // The wide path's instruction set: the best the machine has unless a test picks another.
    // Returns false, changing nothing, where the machine lacks it.
    bool useInstructionSet (wide::InstructionSet set) noexcept;

    const chain::ChainTerms& terms() const noexcept { return chainTerms; }
    const LinearSmoother& slotSmoother (int slot) const noexcept { return chainTerms.smoother (slot); }
    const chain::SectionStates& sectionStates() const noexcept { return states; }

private:
    chain::ChainTerms chainTerms;
    chain::SectionStates states;
    const wide::Kernels* kernels;
    chain::SteadyPipeline steady;
    chain::RampTile ramp;
};

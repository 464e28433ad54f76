#pragma once

#include "processor/chain/ChainTerms.h"
#include "processor/chain/TileTraces.h"
#include "processor/chain/WideKernels.h"

#include <array>

namespace chain
{
class SectionStates;

// A block without a ramp: the terms hold for the whole block, and the running sections are the
// stages of a pipeline over its tiles. In each round, stage i works on the tile i places behind
// the first stage's, and the recursions of all stages share one loop; a tile passes the stages in
// chain order, so every sample sees the operations of the step-by-step order.
class SteadyPipeline
{
public:
    void process (float* const* y, size_t numChannels, size_t steps, const ChainTerms& terms, SectionStates& states,
                  const wide::Kernels& kernels) noexcept;

private:
    // One round of the pipeline, in the chain's stage order.
    class Round;

    // A tile's chain input is kept until the last stage reaches it, at most four tiles later.
    static constexpr size_t inputRingTiles = 8;

    TileTraces traces;
    std::array<std::array<Lane, inputRingTiles>, maxChannels> inputRing;
};
}   // namespace chain

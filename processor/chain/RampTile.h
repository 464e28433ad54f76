#pragma once

#include "processor/chain/ChainTerms.h"
#include "processor/chain/TileTraces.h"
#include "processor/chain/WideKernels.h"

#include <array>
#include <tuple>

namespace chain
{
class SectionStates;

// One tile while a ramp runs: every step has its own amounts, gains and terms, shared by the
// channels, and a section runs at the steps where its amount is above 0. The sections run one
// after another over the whole tile; a section's state depends only on its own input, so this
// computes what the step-by-step order computes.
class RampTile
{
public:
    // Moves the smoothers through the tile's steps and takes each step's gains and terms.
    void prepare (ChainTerms& terms, const wide::Kernels& kernels, size_t steps) noexcept;

    // Runs the prepared tile in place over one or two channels.
    void process (float* const* y, size_t numChannels, size_t steps, SectionStates& states,
                  const wide::Kernels& kernels) noexcept;

private:
    // The prepared tile's run, in the chain's stage order.
    class Pass;

    template <class Section>
    struct SectionLanes
    {
        bool runs = false;
        Lane amount {};
        std::array<Lane, Section::Term::size> terms {};
        Lane approximate {};   // where the section may take the approximate tanh
        lanes::LaneMemo memo;
    };

    template <class Section>
    SectionLanes<Section>& lanesOf() noexcept
    {
        return std::get<SectionLanes<Section>> (sectionLanes);
    }

    template <class Section>
    void runSection (float* const* y, size_t numChannels, size_t steps, SectionStates& states,
                     const wide::Kernels& kernels) noexcept;

    template <class... Section>
    static std::tuple<SectionLanes<Section>...> lanesFor (std::tuple<Section...>);

    Lane inputGain {}, outputGain {};
    decltype (lanesFor (sections::ChainOrder {})) sectionLanes;
    TileTraces traces;
    std::array<Lane, maxChannels> chainInput;   // each channel's chain input (Attack compares with it)
};
}   // namespace chain

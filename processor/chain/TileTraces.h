#pragma once

#include "processor/chain/Lane.h"
#include "processor/sections/ChainOrder.h"

#include <array>
#include <tuple>

namespace chain
{
// What a section's recursion leaves for its shaping over a tile, per channel and trace field.
template <class Section>
struct TraceLanes
{
    std::array<std::array<Lane, Section::Trace::size>, maxChannels> channel;
};

// Every section's traces.
class TileTraces
{
public:
    template <class Section>
    TraceLanes<Section>& of() noexcept
    {
        return std::get<TraceLanes<Section>> (traces);
    }

private:
    template <class... Section>
    static std::tuple<TraceLanes<Section>...> tracesFor (std::tuple<Section...>);
    decltype (tracesFor (sections::ChainOrder {})) traces;
};
}   // namespace chain

#pragma once

// The sections in processing order, and a way to run code for each in that order. The
// order is the registry's slots; adding a section means adding its header here and its row there.

#include "processor/sections/Attack.h"
#include "processor/sections/Body.h"
#include "processor/sections/Density.h"
#include "processor/sections/Sheen.h"
#include "processor/sections/Tape.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace sections
{
TOVREL_LANE_SCOPE_BEGIN
using ChainOrder = std::tuple<Body, Density, Tape, Sheen, Attack>;

template <class Section>
constexpr int slotOf() noexcept
{
    return sectionInfo (Section::id).slot;
}

template <size_t... i>
constexpr bool followsTheSlots (std::index_sequence<i...>) noexcept
{
    return ((slotOf<std::tuple_element_t<i, ChainOrder>>() == (int) i + 1) && ...);
}
static_assert (followsTheSlots (std::make_index_sequence<std::tuple_size_v<ChainOrder>> {}),
               "the chain runs the sections in the registry's slot order");
static_assert (std::tuple_size_v<ChainOrder> == numSections, "every section of the registry runs in the chain");

// f.template operator()<Section>() for each section, in processing order.
template <class F>
void forEachSection (F&& f)
{
    std::apply ([&] (auto... section) { (f (section), ...); }, ChainOrder {});
}

// Whether a section moves the output gain's level to make up for its loudness change
// (compensatedOutputLevel).
template <class Section, class = void>
struct CompensatesOutput : std::false_type
{
};
template <class Section>
struct CompensatesOutput<Section, std::void_t<decltype (Section::compensatedOutputLevel (0.0f, 0.0f))>> : std::true_type
{
};
template <class Section>
constexpr bool compensatesOutput() noexcept
{
    return CompensatesOutput<Section>::value;
}

// A section's recursion does nothing where it has neither memory nor trace.
template <class Section>
constexpr bool hasRecursion() noexcept
{
    return Section::Memory::size > 0 || Section::Trace::size > 0;
}
TOVREL_LANE_SCOPE_END
}   // namespace sections

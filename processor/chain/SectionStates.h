/*
 * Keeps one entry per section of the chain order, found by type, with coefficients shared by the
 * channels and separate memory for each. design must run before the recursions, which read the
 * coefficients and write their memory back after each loop.
 */
#pragma once

#include "processor/chain/Lane.h"
#include "processor/sections/ChainOrder.h"

#include <array>
#include <tuple>

namespace chain
{
// A section's coefficients at the oversampled rate and each channel's memory.
template <class Section>
struct SectionState
{
    typename Section::Coefficients coefficients {};
    std::array<sections::MemoryOf<Section, float>, maxChannels> memory {};
};

// Every section's state, designed and cleared at prepare.
class SectionStates
{
public:
    void design (double fs4)
    {
        sections::forEachSection (
            [&] (auto section)
            {
                using Section = decltype (section);
                // Replacing the whole entry clears the memory along with the coefficients, so no
                // value from an old design enters the new one.
                of<Section>() = { Section::design (fs4), {} };
            });
    }

    template <class Section>
    SectionState<Section>& of() noexcept
    {
        return std::get<SectionState<Section>> (states);
    }
    template <class Section>
    const SectionState<Section>& of() const noexcept
    {
        return std::get<SectionState<Section>> (states);
    }

private:
    // Used only inside decltype to turn the section list into a tuple of states, so it needs no
    // body.
    template <class... Section>
    static std::tuple<SectionState<Section>...> statesFor (std::tuple<Section...>);
    decltype (statesFor (sections::ChainOrder {})) states;
};
}   // namespace chain

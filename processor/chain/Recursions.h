#pragma once

// The sections' recursive parts, step by step over a tile, for one channel (R = float) or both at
// once (R = ChannelPair). Several sections can share one loop: their chains of dependent steps are
// independent, so one loop keeps the processor busy where one section after another would leave
// it waiting on each step in turn.

#include "processor/chain/ChannelLanes.h"
#include "processor/chain/SectionStates.h"

#include <algorithm>
#include <array>

namespace chain
{
// Where a section's recursion works in the present tile.
struct Stage
{
    bool active = false;
    size_t length = 0;
    const float* amount = nullptr;    // per-step amounts while a ramp runs; without, every step runs
    float* y[maxChannels] {};         // the running sample at the section's input
    const float* x[maxChannels] {};   // the chain input, for a section that takes it
    Lane* trace[maxChannels] {};      // the section's trace lanes, per channel
};

// One section's recursion with its memory in registers for the length of a loop.
template <class R, class Section>
class RunningRecursion
{
public:
    RunningRecursion (const Stage& s, SectionState<Section>& st) noexcept
        : stage (s),
          state (st),
          coefficients (st.coefficients),
          steps (sections::hasRecursion<Section>() && s.active ? s.length : 0),
          amount (s.amount)
    {
        if (length() == 0)
            return;
        for (size_t f = 0; f < Section::Memory::size; ++f)
        {
            float values[maxChannels] {};
            for (size_t ch = 0; ch < ChannelLanes<R>::channels; ++ch)
                values[ch] = state.memory[ch][f];
            memory[f] = ChannelLanes<R>::pack (values);
        }
        for (size_t f = 0; f < Section::Trace::size; ++f)
            for (size_t ch = 0; ch < ChannelLanes<R>::channels; ++ch)
                traceOut[f][ch] = stage.active ? stage.trace[ch][f].step : nullptr;
    }

    size_t length() const noexcept { return steps; }

    void step (size_t j) noexcept
    {
        if constexpr (! sections::hasRecursion<Section>())
            return;
        if (j >= steps || (amount != nullptr && ! (amount[j] > 0.0f)))
            return;

        const R y = ChannelLanes<R>::load (stage.y, j);
        const R x = Section::takesChainInput ? ChannelLanes<R>::load (stage.x, j) : y;
        sections::TraceOf<Section, R> trace;
        Section::recurse (memory, coefficients, y, x, trace);
        for (size_t f = 0; f < Section::Trace::size; ++f)
            ChannelLanes<R>::store (trace[f], traceOut[f].data(), j);
    }

    void storeMemory() noexcept
    {
        if (length() == 0)
            return;
        for (size_t f = 0; f < Section::Memory::size; ++f)
        {
            float values[maxChannels] {};
            ChannelLanes<R>::unpack (memory[f], values);
            for (size_t ch = 0; ch < ChannelLanes<R>::channels; ++ch)
                state.memory[ch][f] = values[ch];
        }
    }

private:
    const Stage& stage;
    SectionState<Section>& state;
    // A copy the loop can keep in registers: no store of a sample or trace can reach it.
    const typename Section::Coefficients coefficients;
    const size_t steps;
    const float* const amount;   // per-step amounts while a ramp runs
    sections::MemoryOf<Section, R> memory;
    std::array<std::array<float*, maxChannels>, Section::Trace::size> traceOut {};
};

// The recursions of the given sections in one loop over their stages' steps.
template <class R, class... Section>
void recurseTogether (RunningRecursion<R, Section>... recursions) noexcept
{
    const size_t longest = std::max ({ size_t (0), recursions.length()... });
    for (size_t j = 0; j < longest; ++j)
        (recursions.step (j), ...);
    (recursions.storeMemory(), ...);
}
}   // namespace chain

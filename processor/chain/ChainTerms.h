#pragma once

#include "processor/dsp/Decibels.h"
#include "processor/dsp/LinearSmoother.h"
#include "processor/interface/SectionRegistry.h"
#include "processor/sections/ChainOrder.h"

#include <array>
#include <tuple>

namespace chain
{
// The chain's smoothed slot values (input gain, each section's amount, output gain),
// the gain law, and the terms that hold while no ramp runs.
class ChainTerms
{
public:
    using SlotValues = std::array<float, numSlots>;

    // 25 ms ramps at the oversampled rate; snaps every slot to its present value.
    void prepare (double fs4, const SlotValues& present);

    // Starts a ramp for every slot whose value moved.
    void setTargets (const SlotValues& values) noexcept;

    bool anyRamping() const noexcept;

    // Every smoother moves one step, whether or not its stage runs.
    void advance() noexcept
    {
        for (auto& smoother : smoothers)
            smoother.advance();
    }

    float amount (int slot) const noexcept { return smoothers[(size_t) slot].value(); }
    template <class Section>
    float amountOf() const noexcept
    {
        return amount (sectionInfo (Section::id).slot);
    }
    template <class Section>
    bool runs() const noexcept
    {
        return amountOf<Section>() > 0.0f;
    }

    const LinearSmoother& smoother (int slot) const noexcept { return smoothers[(size_t) slot]; }

    // The terms of the present amounts, for the blocks without a ramp.
    void holdPresentTerms() noexcept;
    template <class Section>
    const sections::TermsOf<Section, float>& heldTerms() const noexcept
    {
        return std::get<Held<Section>> (held).terms;
    }
    float heldInputGain() const noexcept { return inputGain; }
    float heldOutputGain() const noexcept { return outputGain; }

    // The output gain's level in dB at the present amounts: the output slot's, with the loudness
    // compensation of every section that has one, whether or not that section runs.
    float outputLevel() const noexcept
    {
        float level = amount (outputSlot);
        sections::forEachSection (
            [&] (auto section)
            {
                using Section = decltype (section);
                if constexpr (sections::compensatesOutput<Section>())
                    level = Section::compensatedOutputLevel (level, amountOf<Section>());
            });
        return level;
    }

    // The gain law: a level of exactly 0 dB is a gain of exactly 1.
    static float gainOf (float decibels) noexcept { return decibels == 0.0f ? 1.0f : decibelsToGain (decibels); }

    // Whether a section that may take the approximate tanh can take it at a step: nothing after it
    // with a memory runs, and no gain above 1 scales its error up.
    // amounts[slot][step] holds each section's amount at each step.
    template <class Section>
    static bool approximateAllowed (const std::array<const float*, numSlots>::const_pointer amounts, size_t step,
                                    float outputGain) noexcept;
    template <class Section>
    bool approximateAllowed() const noexcept;

private:
    template <class Section>
    struct Held
    {
        sections::TermsOf<Section, float> terms {};
    };
    template <class... Section>
    static std::tuple<Held<Section>...> heldFor (std::tuple<Section...>);

    std::array<LinearSmoother, numSlots> smoothers;
    decltype (heldFor (sections::ChainOrder {})) held;
    float inputGain = 1.0f, outputGain = 1.0f;
};

template <class Section>
bool ChainTerms::approximateAllowed (const std::array<const float*, numSlots>::const_pointer amounts, size_t step,
                                     float gain) noexcept
{
    if constexpr (! Section::mayApproximate)
        return false;

    bool laterMemoryRuns = false;
    sections::forEachSection (
        [&] (auto later)
        {
            using Later = decltype (later);
            if (sections::slotOf<Later>() > sections::slotOf<Section>() && sections::hasRecursion<Later>())
                laterMemoryRuns = laterMemoryRuns || amounts[sections::slotOf<Later>()][step] > 0.0f;
        });
    return ! laterMemoryRuns && gain <= 1.0f;
}

template <class Section>
bool ChainTerms::approximateAllowed() const noexcept
{
    SlotValues present {};
    std::array<const float*, numSlots> amounts {};
    for (size_t slot = 0; slot < numSlots; ++slot)
        present[slot] = amount ((int) slot), amounts[slot] = &present[slot];
    return approximateAllowed<Section> (amounts.data(), 0, outputGain);
}
}   // namespace chain

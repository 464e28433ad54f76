/*
 * Runs the chain over one tile while slot values move, in two calls. prepare advances the
 * smoothers and fills lanes with each step's gains, section amounts and terms; process then
 * applies those lanes to the samples in place. process must follow prepare with the same step
 * count, at most tileSteps, because the lanes are its only source of gains. A section's runs flag,
 * set in prepare, decides both whether its terms are computed and whether process visits it.
 */
#include "processor/chain/RampTile.h"

#include "processor/chain/Recursions.h"
#include "processor/chain/StageOrder.h"

#include <algorithm>

namespace chain
{
namespace
{
// The kernels read whole registers of the widest set: the amounts past the tile's last step repeat it.
constexpr size_t widestRegister = 8;

// Levels in dB to gains, in place, with the power only where the level moved.
void levelsToGains (Lane& lane, size_t steps) noexcept
{
    // Levels -6, -6, -3 call gainOf twice. The test for j == 0 computes the first gain whatever
    // its level, so this starting pair is never stored.
    float lastLevel = 0.0f, lastGain = 1.0f;
    for (size_t j = 0; j < steps; ++j)
    {
        const float level = lane.step[j];
        if (level != lastLevel || j == 0)
            lastLevel = level, lastGain = ChainTerms::gainOf (level);
        lane.step[j] = lastGain;
    }
}
}   // namespace

void RampTile::prepare (ChainTerms& terms, const wide::Kernels& kernels, size_t steps) noexcept
{
    // The smoothers step by step: their sums must accumulate as in the step-by-step order.
    for (size_t j = 0; j < steps; ++j)
    {
        // Advancing comes first, so step 0 already has the ramp's next value, and all reads in one
        // iteration see the same smoother position.
        terms.advance();
        inputGain.step[j] = terms.amount (inputSlot);
        outputGain.step[j] = terms.outputLevel();
        sections::forEachSection (
            [&] (auto section)
            {
                using Section = decltype (section);
                lanesOf<Section>().amount.step[j] = terms.amountOf<Section>();
            });
    }
    // Both lanes hold levels up to here; approximateAllowed below takes the output as a gain.
    levelsToGains (inputGain, steps);
    levelsToGains (outputGain, steps);

    // Indexed by slot, with null left where a slot has no section. The pointers are filled for all
    // sections before the next loop, which hands the whole table to approximateAllowed.
    std::array<const float*, numSlots> amounts {};
    sections::forEachSection (
        [&] (auto section)
        {
            using Section = decltype (section);
            auto& own = lanesOf<Section>();
            amounts[(size_t) sections::slotOf<Section>()] = own.amount.step;
            // A single step above 0 is enough to run the section for this tile.
            own.runs = std::any_of (own.amount.step, own.amount.step + steps, [] (float a) { return a > 0.0f; });
            // With 13 steps the bound is 16, so steps 13 to 15 take the amount of step 12. With
            // 128 nothing is added, and with 0 the loop never reaches steps - 1.
            for (size_t j = steps;
                 j < std::min (tileSteps, (steps + widestRegister - 1) / widestRegister * widestRegister); ++j)
                own.amount.step[j] = own.amount.step[steps - 1];
        });

    sections::forEachSection (
        [&] (auto section)
        {
            using Section = decltype (section);
            auto& own = lanesOf<Section>();
            if (! own.runs)
                return;

            kernels.of<Section>().termsSteps (own.amount, own.terms.data(), steps, own.memo);
            // The permission is kept per step because the amounts and the output gain change
            // within the tile.
            if constexpr (Section::mayApproximate)
                for (size_t j = 0; j < steps; ++j)
                    own.approximate.step[j] = ChainTerms::approximateAllowed<Section> (amounts.data(), j,
                                                                                       outputGain.step[j])
                        ? 1.0f
                        : 0.0f;
        });
}

// Binds the arguments of one process call to the four stages that runStagesInOrder calls. It holds
// references and the caller's pointers, so it must not outlive that call.
class RampTile::Pass
{
public:
    Pass (RampTile& owner, float* const* channels, size_t channelCount, size_t stepCount, SectionStates& s,
          const wide::Kernels& k) noexcept
        : tile (owner), y (channels), numChannels (channelCount), steps (stepCount), states (s), kernels (k)
    {
    }

    void applyInputGain() noexcept { scaleBy (tile.inputGain); }

    void keepChainInput() noexcept
    {
        // Copied after the input gain and before a section overwrites y, so later sections still
        // find the unprocessed input.
        for (size_t ch = 0; ch < numChannels; ++ch)
            std::copy (y[ch], y[ch] + steps, tile.chainInput[ch].step);
    }

    void runSections() noexcept
    {
        sections::forEachSection (
            [&] (auto section)
            {
                using Section = decltype (section);
                // A skipped section's recursion memory stands still until a later tile runs it.
                if (tile.lanesOf<Section>().runs)
                    tile.runSection<Section> (y, numChannels, steps, states, kernels);
            });
    }

    void applyOutputGain() noexcept { scaleBy (tile.outputGain); }

private:
    void scaleBy (const Lane& gain) noexcept
    {
        for (size_t ch = 0; ch < numChannels; ++ch)
            for (size_t j = 0; j < steps; ++j)
                y[ch][j] *= gain.step[j];
    }

    RampTile& tile;
    float* const* const y;
    const size_t numChannels;
    const size_t steps;
    SectionStates& states;
    const wide::Kernels& kernels;
};

void RampTile::process (float* const* y, size_t numChannels, size_t steps, SectionStates& states,
                        const wide::Kernels& kernels) noexcept
{
    Pass pass (*this, y, numChannels, steps, states, kernels);
    runStagesInOrder (pass);
}

// Works in two passes: the recursion reads y and writes the traces, then the shaping uses the
// traces and changes y. The recursion must finish the tile first, or it would read shaped samples
// as its input.
template <class Section>
void RampTile::runSection (float* const* y, size_t numChannels, size_t steps, SectionStates& states,
                           const wide::Kernels& kernels) noexcept
{
    auto& own = lanesOf<Section>();
    auto& trace = traces.of<Section>();

    if constexpr (sections::hasRecursion<Section>())
    {
        Stage stage;
        stage.active = true;
        stage.length = steps;
        // With amounts 0, 0, 0.1 the recursion runs at step 2 only; the traces of steps 0 and 1
        // keep their earlier contents.
        stage.amount = own.amount.step;
        for (size_t ch = 0; ch < numChannels; ++ch)
            stage.y[ch] = y[ch], stage.x[ch] = chainInput[ch].step, stage.trace[ch] = trace.channel[ch].data();

        auto& state = states.of<Section>();
        if (numChannels == 2)
            recurseTogether (RunningRecursion<ChannelPair, Section> (stage, state));
        else
            recurseTogether (RunningRecursion<float, Section> (stage, state));
    }

    // Null for a section without an approximate form, whose lane prepare never fills.
    const float* approximate = Section::mayApproximate ? own.approximate.step : nullptr;
    for (size_t ch = 0; ch < numChannels; ++ch)
        kernels.of<Section>().shapeSteps (own.amount, own.terms.data(), approximate, trace.channel[ch].data(),
                                          chainInput[ch].step, y[ch], steps);
}
}   // namespace chain

/*
 * Runs a block with constant terms as a pipeline over its tiles. process gives each running
 * section a lag, then makes one Round after another; in each, a tile enters, every running section
 * works on a tile of its own, and a tile leaves. Because the sections of a round touch different
 * tiles, their recursions can share one loop. Traces and kept chain inputs live in the pipeline
 * object, while recursion memory lives in the SectionStates passed in and carries over between
 * rounds and blocks.
 */
#include "processor/chain/SteadyPipeline.h"

#include "processor/chain/Recursions.h"
#include "processor/chain/StageOrder.h"

#include <tuple>

namespace chain
{
namespace
{
void scale (float* y, size_t length, float gain) noexcept
{
    // A gain of exactly 1 changes nothing.
    if (gain != 1.0f)
        for (size_t j = 0; j < length; ++j)
            y[j] *= gain;
}

// A section's place in the chain order, which indexes the stages.
template <class Section>
constexpr size_t positionOf() noexcept
{
    // Slots before the first section are subtracted, so the result fits arrays of numSections
    // entries.
    return (size_t) (sections::slotOf<Section>() - firstSectionSlot);
}

// Expands to every section, running or not: an inactive stage gives a recursion of length 0, which
// takes no step and leaves its memory alone.
template <class R, class... Section>
void recurseStages (const std::array<Stage, numSections>& stages, SectionStates& states,
                    std::tuple<Section...>) noexcept
{
    recurseTogether (RunningRecursion<R, Section> (stages[positionOf<Section>()], states.of<Section>())...);
}

// The block's pipeline: each running section's place in it, and the tiles.
struct PipelineShape
{
    float* const* channels;
    size_t numChannels;
    size_t steps;
    size_t tiles;
    // A section that does not run keeps 0, the same as the first stage, so terms.runs must be
    // asked before a lag is used.
    std::array<size_t, numSections> lag {};   // by position in the chain order
    size_t lastLag = 0;
    bool takesChainInput = false;

    // 300 steps make tiles of 128, 128 and 44. k must be below tiles, as the unsigned subtraction
    // would wrap beyond that.
    size_t tileLength (size_t k) const noexcept { return std::min (tileSteps, steps - k * tileSteps); }
    float* tileOf (size_t ch, size_t k) const noexcept { return channels[ch] + k * tileSteps; }
};
}   // namespace

class SteadyPipeline::Round
{
public:
    Round (SteadyPipeline& p, const PipelineShape& sh, size_t r, const ChainTerms& t, SectionStates& s,
           const wide::Kernels& k) noexcept
        : pipeline (p), shape (sh), round (r), terms (t), states (s), kernels (k)
    {
    }

    // The tile entering the chain.
    void applyInputGain() noexcept
    {
        // Rounds after the last tile has entered only drain the later stages.
        if (round < shape.tiles)
            for (size_t ch = 0; ch < shape.numChannels; ++ch)
                scale (shape.tileOf (ch, round), shape.tileLength (round), terms.heldInputGain());
    }

    void keepChainInput() noexcept
    {
        if (round < shape.tiles && shape.takesChainInput)
            for (size_t ch = 0; ch < shape.numChannels; ++ch)
            {
                const float* y = shape.tileOf (ch, round);
                // Tile 9 goes to ring place 1, replacing tile 1. A stage may therefore lag by at
                // most inputRingTiles - 1 tiles.
                std::copy (y, y + shape.tileLength (round), pipeline.inputRing[ch][round % inputRingTiles].step);
            }
    }

    // Each running section works on the tile its lag behind the first: the recursions of all in
    // one loop, then the shaping of each.
    void runSections() noexcept
    {
        std::array<Stage, numSections> stages {};
        bool anyRecursion = false;
        sections::forEachSection (
            [&] (auto section)
            {
                using Section = decltype (section);
                const size_t behind = shape.lag[positionOf<Section>()];
                // The lag is compared before it is subtracted, since round - behind is unsigned.
                // With 3 tiles and a lag of 2 the section works in rounds 2, 3 and 4.
                if (! terms.runs<Section>() || round < behind || round - behind >= shape.tiles)
                    return;

                const size_t k = round - behind;
                auto& stage = stages[positionOf<Section>()];
                // Set for sections without a recursion too, because the shaping loop below relies
                // on it.
                stage.active = true;
                anyRecursion = anyRecursion || sections::hasRecursion<Section>();
                stage.length = shape.tileLength (k);
                for (size_t ch = 0; ch < shape.numChannels; ++ch)
                {
                    stage.y[ch] = shape.tileOf (ch, k);
                    stage.x[ch] = pipeline.inputRing[ch][k % inputRingTiles].step;
                    stage.trace[ch] = pipeline.traces.of<Section>().channel[ch].data();
                }
            });

        if (anyRecursion && shape.numChannels == 2)
            recurseStages<ChannelPair> (stages, states, sections::ChainOrder {});
        else if (anyRecursion)
            recurseStages<float> (stages, states, sections::ChainOrder {});

        // Shaping waits until the shared loop has read every tile. The next running section
        // reaches a tile one round later, so its recursion sees finished samples.
        sections::forEachSection (
            [&] (auto section)
            {
                using Section = decltype (section);
                const auto& stage = stages[positionOf<Section>()];
                if (! stage.active)
                    return;

                const auto& shapers = kernels.of<Section>();
                // Chosen once per tile rather than per step, as the held terms do not change.
                const auto shapeTile = terms.approximateAllowed<Section>() ? shapers.shapeApproximate : shapers.shape;
                for (size_t ch = 0; ch < shape.numChannels; ++ch)
                    shapeTile (terms.heldTerms<Section>().data(), stage.trace[ch], stage.x[ch], stage.y[ch],
                               stage.length);
            });
    }

    // The tile leaving the chain.
    void applyOutputGain() noexcept
    {
        // This is the tile the last running section has just shaped. With no section running,
        // lastLag is 0 and a tile enters and leaves in the same round.
        if (round >= shape.lastLag && round - shape.lastLag < shape.tiles)
            for (size_t ch = 0; ch < shape.numChannels; ++ch)
                scale (shape.tileOf (ch, round - shape.lastLag), shape.tileLength (round - shape.lastLag),
                       terms.heldOutputGain());
    }

private:
    SteadyPipeline& pipeline;
    const PipelineShape& shape;
    const size_t round;
    const ChainTerms& terms;
    SectionStates& states;
    const wide::Kernels& kernels;
};

void SteadyPipeline::process (float* const* channels, size_t numChannels, size_t steps, const ChainTerms& terms,
                              SectionStates& states, const wide::Kernels& kernels) noexcept
{
    // The tile count rounds up; 0 steps give 0 tiles, and any rounds then do nothing.
    PipelineShape shape { channels, numChannels, steps, (steps + tileSteps - 1) / tileSteps };

    size_t numStages = 0;
    sections::forEachSection (
        [&] (auto section)
        {
            using Section = decltype (section);
            if (terms.runs<Section>())
            {
                // Lags count running sections only: with positions 0, 2 and 3 running they are 0,
                // 1 and 2, so an idle section costs no round.
                shape.lag[positionOf<Section>()] = numStages++;
                shape.takesChainInput = shape.takesChainInput || Section::takesChainInput;
            }
        });
    shape.lastLag = numStages > 0 ? numStages - 1 : 0;

    // The extra rounds let the last tile pass every stage: 3 tiles with a lastLag of 2 take 5
    // rounds, and tile 2 leaves in round 4.
    for (size_t round = 0; round < shape.tiles + shape.lastLag; ++round)
    {
        Round pass (*this, shape, round, terms, states, kernels);
        runStagesInOrder (pass);
    }
}
}   // namespace chain

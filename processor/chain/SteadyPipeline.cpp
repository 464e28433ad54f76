#include "processor/chain/SteadyPipeline.h"

#include "processor/chain/Recursions.h"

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

template <class R, class... Section>
void recurseStages (const std::array<Stage, numSections>& stages, SectionStates& states, std::tuple<Section...>) noexcept
{
    recurseTogether (RunningRecursion<R, Section> (stages[(size_t) (sections::slotOf<Section>() - 1)], states.of<Section>())...);
}
} // namespace

void SteadyPipeline::process (float* const* channels, size_t numChannels, size_t steps, const ChainTerms& terms,
                              SectionStates& states, const wide::Kernels& kernels) noexcept
{
    const size_t tiles = (steps + tileSteps - 1) / tileSteps;
    const auto tileLength = [&] (size_t k) { return std::min (tileSteps, steps - k * tileSteps); };

    // Each running section's place in the pipeline.
    std::array<size_t, numSections> lag {};
    size_t numStages = 0;
    bool takesChainInput = false;
    sections::forEachSection ([&] (auto section)
    {
        using Section = decltype (section);
        if (terms.runs<Section>())
        {
            lag[(size_t) (sections::slotOf<Section>() - 1)] = numStages++;
            takesChainInput = takesChainInput || Section::takesChainInput;
        }
    });
    const size_t lastLag = numStages > 0 ? numStages - 1 : 0;

    for (size_t round = 0; round < tiles + lastLag; ++round)
    {
        // The tile entering the chain: input gain, and a copy of the chain input.
        if (round < tiles)
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                float* y = channels[ch] + round * tileSteps;
                const size_t length = tileLength (round);
                scale (y, length, terms.heldInputGain());
                if (takesChainInput)
                    std::copy (y, y + length, inputRing[ch][round % inputRingTiles].step);
            }

        std::array<Stage, numSections> stages {};
        bool anyRecursion = false;
        sections::forEachSection ([&] (auto section)
        {
            using Section = decltype (section);
            const auto position = (size_t) (sections::slotOf<Section>() - 1);
            const size_t behind = lag[position];
            if (! terms.runs<Section>() || round < behind || round - behind >= tiles)
                return;

            const size_t k = round - behind;
            auto& stage = stages[position];
            stage.active = true;
            anyRecursion = anyRecursion || sections::hasRecursion<Section>();
            stage.length = tileLength (k);
            for (size_t ch = 0; ch < numChannels; ++ch)
            {
                stage.y[ch] = channels[ch] + k * tileSteps;
                stage.x[ch] = inputRing[ch][k % inputRingTiles].step;
                stage.trace[ch] = traces.of<Section>().channel[ch].data();
            }
        });

        if (anyRecursion && numChannels == 2)
            recurseStages<ChannelPair> (stages, states, sections::ChainOrder {});
        else if (anyRecursion)
            recurseStages<float> (stages, states, sections::ChainOrder {});

        sections::forEachSection ([&] (auto section)
        {
            using Section = decltype (section);
            const auto& stage = stages[(size_t) (sections::slotOf<Section>() - 1)];
            if (! stage.active)
                return;

            const auto& shapers = kernels.of<Section>();
            const auto shape = terms.approximateAllowed<Section>() ? shapers.shapeApproximate : shapers.shape;
            for (size_t ch = 0; ch < numChannels; ++ch)
                shape (terms.heldTerms<Section>().data(), stage.trace[ch], stage.x[ch], stage.y[ch], stage.length);
        });

        // The tile leaving the chain: output gain.
        if (round >= lastLag && round - lastLag < tiles)
            for (size_t ch = 0; ch < numChannels; ++ch)
                scale (channels[ch] + (round - lastLag) * tileSteps, tileLength (round - lastLag), terms.heldOutputGain());
    }
}
} // namespace chain

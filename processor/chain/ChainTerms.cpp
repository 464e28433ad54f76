/*
 * Moves the smoothed slot values towards their targets and freezes gains and section terms for
 * stretches without a ramp. The held values don't follow the smoothers, so holdPresentTerms has to
 * run again once the amounts have changed.
 */
#include "processor/chain/ChainTerms.h"

#include <algorithm>
#include <cmath>

namespace chain
{
namespace
{
constexpr double rampSeconds = 0.025;
}

void ChainTerms::prepare (double fs4, const SlotValues& present)
{
    // Whole steps, fraction dropped: 192000 Hz gives 4800.
    const int rampLength = (int) std::floor (fs4 * rampSeconds);
    for (size_t slot = 0; slot < smoothers.size(); ++slot)
        smoothers[slot].reset (rampLength, present[slot]);
}

void ChainTerms::setTargets (const SlotValues& values) noexcept
{
    for (size_t slot = 0; slot < smoothers.size(); ++slot)
        smoothers[slot].setTarget (values[slot]);
}

bool ChainTerms::anyRamping() const noexcept
{
    return std::any_of (smoothers.begin(), smoothers.end(), [] (const auto& s) { return s.isRamping(); });
}

void ChainTerms::holdPresentTerms() noexcept
{
    sections::forEachSection (
        [this] (auto section)
        {
            using Section = decltype (section);
            // A section at amount 0 keeps its earlier terms, so heldTerms is current only for
            // running sections.
            if (runs<Section>())
            {
                lanes::LaneMemo memo;
                std::get<Held<Section>> (held).terms = Section::termsFor (amountOf<Section>(), memo);
            }
        });

    inputGain = gainOf (amount (inputSlot));
    // The approximateAllowed overload without arguments tests this held gain, so refresh it first.
    outputGain = gainOf (outputLevel());
}
}   // namespace chain

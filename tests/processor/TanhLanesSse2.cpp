/*
 * Builds the SSE2 table of tanh functions and picks the AVX2 one only when that set is asked for.
 */
#define TOVREL_KERNEL_FILE
#include "tests/processor/TanhLanesImpl.h"

const TanhLanes& avx2TanhLanes() noexcept;

namespace
{
const TanhLanes& sse2TanhLanes() noexcept
{
    static constexpr TanhLanes lanes = tanhLanes<xsimd::sse2>();
    return lanes;
}
}   // namespace

const TanhLanes& tanhLanesFor (wide::InstructionSet set) noexcept
{
    return set == wide::InstructionSet::avx2 ? avx2TanhLanes() : sse2TanhLanes();
}

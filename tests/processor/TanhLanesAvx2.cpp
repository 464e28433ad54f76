// Compiled with AVX2 and FMA, as the chain's AVX2 kernel file is; called only where the machine has them.
#define TOVREL_KERNEL_FILE
#include "tests/processor/TanhLanesImpl.h"

const TanhLanes& avx2TanhLanes() noexcept
{
    static constexpr TanhLanes lanes = tanhLanes<xsimd::fma3<xsimd::avx2>>();
    return lanes;
}

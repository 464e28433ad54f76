// The wide kernels for AVX2 with FMA, compiled with those enabled for this file alone and called
// only where the processor has them (WideKernels.cpp). FMA serves the approximate tanh only:
// elsewhere fused products and sums would round differently from the scalar step, so nothing is
// contracted.
#define TOVREL_KERNEL_FILE
#include "processor/chain/WideKernelsImpl.h"

namespace wide
{
const Kernels& avx2Kernels() noexcept
{
    static constexpr Kernels table = WideKernelsFor<xsimd::fma3<xsimd::avx2>>::kernels();
    return table;
}
}   // namespace wide

// The wide kernels for AVX2 with FMA, compiled with those enabled for this file alone
// (processor/CMakeLists.txt) and called only where the processor has them (WideSections.cpp). FMA
// serves the approximate tanh only: elsewhere fused products and sums would round differently from
// the scalar path, so the file is built without contraction.
#include "processor/WideSectionsImpl.h"

namespace wide
{
const Kernels& avx2Kernels() noexcept
{
    static constexpr Kernels table = WideSections<xsimd::fma3<xsimd::avx2>>::kernels ("avx2");
    return table;
}
} // namespace wide

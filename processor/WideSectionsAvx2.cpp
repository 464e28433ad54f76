// The wide kernels for AVX2, compiled with AVX2 enabled for this file alone
// (processor/CMakeLists.txt) and called only where the processor has it (WideSections.cpp). No FMA:
// fused products and sums would round differently from the scalar path.
#include "processor/WideSectionsImpl.h"

namespace wide
{
const Kernels& avx2Kernels() noexcept
{
    static constexpr Kernels table = WideSections<xsimd::avx2>::kernels ("avx2");
    return table;
}
} // namespace wide

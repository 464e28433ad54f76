// The wide kernels for SSE2, which every x86-64 has.
#define TOVREL_KERNEL_FILE
#include "processor/chain/WideKernelsImpl.h"

namespace wide
{
const Kernels& sse2Kernels() noexcept
{
    static constexpr Kernels table = WideKernelsFor<xsimd::sse2>::kernels();
    return table;
}
}   // namespace wide

// The wide kernels for SSE2, the x86-64 baseline: every machine the plug-in can load on runs them.
#include "processor/WideSectionsImpl.h"

namespace wide
{
const Kernels& sse2Kernels() noexcept
{
    static constexpr Kernels table = WideSections<xsimd::sse2>::kernels ("sse2");
    return table;
}
} // namespace wide

#pragma once

// Included only by the TanhLanes*.cpp files, each compiled for its own instruction set; the
// sections' code lands in the file's own unnamed namespace (processor/sections/LaneAbi.h).

#include "processor/sections/Tanh.h"
#include "tests/processor/TanhLanes.h"

#include <xsimd/xsimd.hpp>

namespace
{
template <class Arch, bool approximate>
void tanhOver (const float* in, float* out, size_t n) noexcept
{
    using V = xsimd::batch<float, Arch>;
    const auto tanhOf = [] (V x) { return approximate ? sections::approximateTanh (x) : sections::exactTanh (x); };

    size_t i = 0;
    for (; i + V::size <= n; i += V::size)
        tanhOf (V::load_unaligned (in + i)).store_unaligned (out + i);

    // The last, partial register through a padded copy.
    float padded[V::size] {};
    for (size_t k = 0; i + k < n; ++k)
        padded[k] = in[i + k];
    tanhOf (V::load_unaligned (padded)).store_unaligned (padded);
    for (size_t k = 0; i + k < n; ++k)
        out[i + k] = padded[k];
}

template <class Arch>
constexpr TanhLanes tanhLanes() noexcept
{
    return { &tanhOver<Arch, false>, &tanhOver<Arch, true> };
}
}   // namespace

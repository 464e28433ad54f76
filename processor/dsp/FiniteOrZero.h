#pragma once

#include <emmintrin.h>

#include <cmath>

// Infinite and NaN samples count as silence wherever the processor must not carry them on.
inline float finiteOrZero (float sample) noexcept
{
    return std::isfinite (sample) ? sample : 0.0f;
}

// The same for every lane, without branches: x - x is 0 only for a finite x.
inline __m128 finiteOrZero (__m128 x) noexcept
{
    return _mm_and_ps (x, _mm_cmpeq_ps (_mm_sub_ps (x, x), _mm_setzero_ps()));
}

#pragma once

// The operations the sections' formulas use, for a plain float (one step of one channel) and for
// an xsimd batch (several steps, or both channels, at once). Each section is written once against
// these; where a float and a batch could round or compare differently the two forms are made to
// agree: maxOf and minOf keep std::max and std::min's choice for equal and unordered operands,
// and truncation gives what the vector instruction gives for every input.

#include "processor/sections/LaneAbi.h"
#include "processor/sections/LaneMemo.h"

#include <xsimd/xsimd.hpp>

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace lanes
{
TOVREL_LANE_SCOPE_BEGIN
template <class V>
struct Traits;

template <>
struct Traits<float>
{
    using Int = int32_t;
    static constexpr size_t size = 1;
};

template <class Arch>
struct Traits<xsimd::batch<float, Arch>>
{
    using Int = xsimd::batch<int32_t, Arch>;
    static constexpr size_t size = xsimd::batch<float, Arch>::size;
};

template <class V>
using IntOf = typename Traits<V>::Int;

//==============================================================================
// Comparisons and choices. std::max (a, b) is a unless a < b; the vector instruction returns its
// second operand when the two are equal or unordered, so the batch form swaps them.
inline float maxOf (float a, float b) noexcept
{
    return a < b ? b : a;
}
inline float minOf (float a, float b) noexcept
{
    return b < a ? b : a;
}
template <class A>
xsimd::batch<float, A> maxOf (xsimd::batch<float, A> a, xsimd::batch<float, A> b) noexcept
{
    return xsimd::max (b, a);
}
template <class A>
xsimd::batch<float, A> minOf (xsimd::batch<float, A> a, xsimd::batch<float, A> b) noexcept
{
    return xsimd::min (b, a);
}

template <class V>
V clamp01 (V v) noexcept
{
    return minOf (maxOf (v, V (0.0f)), V (1.0f));
}

inline float magnitude (float v) noexcept
{
    return __builtin_fabsf (v);
}
template <class A>
xsimd::batch<float, A> magnitude (xsimd::batch<float, A> v) noexcept
{
    return xsimd::abs (v);
}

inline float squareRoot (float v) noexcept
{
    return __builtin_sqrtf (v);
}
template <class A>
xsimd::batch<float, A> squareRoot (xsimd::batch<float, A> v) noexcept
{
    return xsimd::sqrt (v);
}

// a where the condition holds, else b.
template <class T>
T where (bool condition, T a, T b) noexcept
{
    return condition ? a : b;
}
template <class T, class A>
xsimd::batch<T, A> where (xsimd::batch_bool<T, A> condition, xsimd::batch<T, A> a, xsimd::batch<T, A> b) noexcept
{
    return xsimd::select (condition, a, b);
}
// A float choice on an integer condition.
template <class A>
xsimd::batch<float, A> where (xsimd::batch_bool<int32_t, A> condition, xsimd::batch<float, A> a,
                              xsimd::batch<float, A> b) noexcept
{
    return xsimd::select (xsimd::bool_cast (condition), a, b);
}

inline bool anyLane (bool condition) noexcept
{
    return condition;
}
template <class T, class A>
bool anyLane (xsimd::batch_bool<T, A> condition) noexcept
{
    return xsimd::any (condition);
}
inline bool allLanes (bool condition) noexcept
{
    return condition;
}
template <class T, class A>
bool allLanes (xsimd::batch_bool<T, A> condition) noexcept
{
    return xsimd::all (condition);
}

//==============================================================================
// Bits and integers, for the tanh.
inline int32_t bitsOf (float v) noexcept
{
    int32_t bits;
    std::memcpy (&bits, &v, sizeof bits);
    return bits;
}
inline float fromBits (int32_t bits) noexcept
{
    float v;
    std::memcpy (&v, &bits, sizeof v);
    return v;
}
template <class A>
xsimd::batch<int32_t, A> bitsOf (xsimd::batch<float, A> v) noexcept
{
    return xsimd::bitwise_cast<xsimd::batch<int32_t, A>> (v);
}
template <class A>
xsimd::batch<float, A> fromBits (xsimd::batch<int32_t, A> bits) noexcept
{
    return xsimd::bitwise_cast<xsimd::batch<float, A>> (bits);
}

// Towards zero; out of range and NaN give INT32_MIN, as the vector conversion does.
inline int32_t truncated (float v) noexcept
{
    return _mm_cvttss_si32 (_mm_set_ss (v));
}
template <class A>
xsimd::batch<int32_t, A> truncated (xsimd::batch<float, A> v) noexcept
{
    return xsimd::batch_cast<int32_t> (v);
}

inline float toFloat (int32_t v) noexcept
{
    return (float) v;
}
template <class A>
xsimd::batch<float, A> toFloat (xsimd::batch<int32_t, A> v) noexcept
{
    return xsimd::batch_cast<float> (v);
}

// Integer sums that wrap on overflow, as the vector instructions do (for lanes the tanh discards).
inline int32_t wrappingSum (int32_t a, int32_t b) noexcept
{
    return (int32_t) ((uint32_t) a + (uint32_t) b);
}
inline int32_t wrappingDifference (int32_t a, int32_t b) noexcept
{
    return (int32_t) ((uint32_t) a - (uint32_t) b);
}
template <class A>
xsimd::batch<int32_t, A> wrappingSum (xsimd::batch<int32_t, A> a, xsimd::batch<int32_t, A> b) noexcept
{
    return a + b;
}
template <class A>
xsimd::batch<int32_t, A> wrappingDifference (xsimd::batch<int32_t, A> a, xsimd::batch<int32_t, A> b) noexcept
{
    return a - b;
}

// A left shift that wraps for negative values too, as the vector shift does.
inline int32_t shiftedLeft (int32_t v, int bits) noexcept
{
    return (int32_t) ((uint32_t) v << bits);
}
template <class A>
xsimd::batch<int32_t, A> shiftedLeft (xsimd::batch<int32_t, A> v, int bits) noexcept
{
    return v << bits;
}

// magnitude's bits with the sign of sign.
template <class V>
V withSignOf (V magnitudeValue, V sign) noexcept
{
    return fromBits (bitsOf (magnitudeValue) | (bitsOf (sign) & IntOf<V> (int32_t (0x80000000u))));
}

// a b + c, fused where the instruction set has it (the approximate tanh only).
inline float multiplyAdd (float a, float b, float c) noexcept
{
    return a * b + c;
}
template <class A>
xsimd::batch<float, A> multiplyAdd (xsimd::batch<float, A> a, xsimd::batch<float, A> b,
                                    xsimd::batch<float, A> c) noexcept
{
    return xsimd::fma (a, b, c);
}

//==============================================================================
// Memory: a batch holds consecutive steps of one channel.
template <class V>
V loadAligned (const float* p) noexcept
{
    return V::load_aligned (p);
}
template <>
inline float loadAligned<float> (const float* p) noexcept
{
    return *p;
}
template <class V>
V loadUnaligned (const float* p) noexcept
{
    return V::load_unaligned (p);
}
template <>
inline float loadUnaligned<float> (const float* p) noexcept
{
    return *p;
}
inline void storeAligned (float v, float* p) noexcept
{
    *p = v;
}
template <class A>
void storeAligned (xsimd::batch<float, A> v, float* p) noexcept
{
    v.store_aligned (p);
}
inline void storeUnaligned (float v, float* p) noexcept
{
    *p = v;
}
template <class A>
void storeUnaligned (xsimd::batch<float, A> v, float* p) noexcept
{
    v.store_unaligned (p);
}

// f applied to each lane alone (for the C library's power), skipped where a lane repeats the
// argument before it.

template <class V, class F>
V eachLane (V v, LaneMemo& memo, F&& f) noexcept
{
    alignas (64) float values[Traits<V>::size];
    storeAligned (v, values);
    for (auto& value : values)
    {
        if (! memo.valid || ! (value == memo.argument))
            memo = { value, f (value), true };
        value = memo.result;
    }
    return loadAligned<V> (values);
}
TOVREL_LANE_SCOPE_END
}   // namespace lanes

#pragma once

// The renderer's bilinear weighting in 16-bit vector lanes, written once for each register width
// the sampler uses: SSE2 everywhere, AVX2 where the including file is compiled for it. Included by
// SampledImage.cpp and SampledImageAvx2.cpp; everything here is internal to the including file, so
// no copy compiled for AVX2 can stand in for the baseline one at link time.
#include <immintrin.h>

namespace
{
namespace lanes
{
template <class Register>
Register splat (short value) noexcept;

template <>
inline __m128i splat<__m128i> (short value) noexcept
{
    return _mm_set1_epi16 (value);
}
inline __m128i add (__m128i a, __m128i b) noexcept
{
    return _mm_add_epi16 (a, b);
}
inline __m128i sub (__m128i a, __m128i b) noexcept
{
    return _mm_sub_epi16 (a, b);
}
inline __m128i mul (__m128i a, __m128i b) noexcept
{
    return _mm_mullo_epi16 (a, b);
}
inline __m128i highByte (__m128i a) noexcept
{
    return _mm_srli_epi16 (a, 8);
}
inline __m128i lowByte (__m128i a) noexcept
{
    return _mm_and_si128 (a, _mm_set1_epi16 (0xff));
}

#ifdef __AVX2__
template <>
inline __m256i splat<__m256i> (short value) noexcept
{
    return _mm256_set1_epi16 (value);
}
inline __m256i add (__m256i a, __m256i b) noexcept
{
    return _mm256_add_epi16 (a, b);
}
inline __m256i sub (__m256i a, __m256i b) noexcept
{
    return _mm256_sub_epi16 (a, b);
}
inline __m256i mul (__m256i a, __m256i b) noexcept
{
    return _mm256_mullo_epi16 (a, b);
}
inline __m256i highByte (__m256i a) noexcept
{
    return _mm256_srli_epi16 (a, 8);
}
inline __m256i lowByte (__m256i a) noexcept
{
    return _mm256_and_si256 (a, _mm256_set1_epi16 (0xff));
}
#endif
}   // namespace lanes

// Sample positions in 65536ths of a pixel, one per 32-bit lane, to their 256ths within the pixel:
// the weights fx and fy that the renderer's bilinear fill steps by.
inline __m128i subPixelWeights (__m128i positions) noexcept
{
    return _mm_and_si128 (_mm_srai_epi32 (positions, 8), _mm_set1_epi32 (0xff));
}

// Each lane one channel of a sample: its four source neighbours' values and its sub-pixel weights
// fx and fy in 256ths. Gives the renderer's (sum of weight x value + 32768) >> 16 with weights
// (256 - fx or fx) x (256 - fy or fy), exactly and without leaving 16 bits: across, each row's
// weighted sum A is at most 255 x 256; down, A = 256 hi + lo is weighed by its two bytes apart,
// and (256 H + L + 32768) >> 16 = (H + (L >> 8) + 128) >> 8 with every sum below 65536.
template <class Register>
Register bilinearChannels (Register topLeft, Register topRight, Register bottomLeft, Register bottomRight, Register fx,
                           Register fy) noexcept
{
    using namespace lanes;
    const auto full = splat<Register> (256);
    const auto top = add (mul (topLeft, sub (full, fx)), mul (topRight, fx));
    const auto bottom = add (mul (bottomLeft, sub (full, fx)), mul (bottomRight, fx));
    const auto upper = sub (full, fy);
    const auto high = add (mul (highByte (top), upper), mul (highByte (bottom), fy));
    const auto low = add (mul (lowByte (top), upper), mul (lowByte (bottom), fy));
    return highByte (add (add (high, highByte (low)), splat<Register> (128)));
}
}   // namespace

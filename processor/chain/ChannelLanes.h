#pragma once

// The lane type of the recursions: one channel in a float, or two channels in the first two
// lanes of an SSE register, so that one instruction does the step of both (lane by lane the
// float arithmetic) and every recursion of a round fits in the registers of one loop.

#include <xsimd/xsimd.hpp>

#include <cstddef>

namespace chain
{
using ChannelPair = xsimd::batch<float, xsimd::sse2>;

template <class R>
struct ChannelLanes;

template <>
struct ChannelLanes<float>
{
    static constexpr size_t channels = 1;

    static float load (const float* const* channel, size_t j) noexcept { return channel[0][j]; }
    static void store (float v, float* const* channel, size_t j) noexcept { channel[0][j] = v; }
    static float pack (const float* values) noexcept { return values[0]; }
    static void unpack (float v, float* values) noexcept { values[0] = v; }
};

template <>
struct ChannelLanes<ChannelPair>
{
    static constexpr size_t channels = 2;

    static ChannelPair load (const float* const* channel, size_t j) noexcept
    {
        return _mm_unpacklo_ps (_mm_load_ss (channel[0] + j), _mm_load_ss (channel[1] + j));
    }

    static void store (ChannelPair v, float* const* channel, size_t j) noexcept
    {
        const __m128 r = v;
        _mm_store_ss (channel[0] + j, r);
        _mm_store_ss (channel[1] + j, _mm_shuffle_ps (r, r, _MM_SHUFFLE (1, 1, 1, 1)));
    }

    static ChannelPair pack (const float* values) noexcept { return _mm_setr_ps (values[0], values[1], 0.0f, 0.0f); }

    static void unpack (ChannelPair v, float* values) noexcept
    {
        const __m128 r = v;
        values[0] = _mm_cvtss_f32 (r);
        values[1] = _mm_cvtss_f32 (_mm_shuffle_ps (r, r, _MM_SHUFFLE (1, 1, 1, 1)));
    }
};
}   // namespace chain

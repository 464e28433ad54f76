#include "processor/display/BandMeter.h"

#include "processor/display/AnalysisFilters.h"
#include "processor/dsp/FiniteOrZero.h"

#include <emmintrin.h>

#include <array>
#include <cmath>

namespace
{
struct Section
{
    __m128 b0, middleSign, a1, a2;

    explicit Section (const BandMeter::Coefficients& c) noexcept
        : b0 (_mm_load_ps (c.b0.value)),
          middleSign (_mm_load_ps (c.middleSign.value)),
          a1 (_mm_load_ps (c.a1.value)),
          a2 (_mm_load_ps (c.a2.value))
    {
    }

    // Low- and high-pass: b0 (x +- 2 x1 + x2). Everything but the newest output's product comes
    // first, so only that product and the last difference wait on the previous sample.
    __m128 passOutput (__m128 x, __m128 x1, __m128 x2, __m128 y1, __m128 y2) const noexcept
    {
        const __m128 middle = _mm_xor_ps (_mm_add_ps (x1, x1), middleSign);
        return withFeedback (_mm_mul_ps (b0, _mm_add_ps (_mm_add_ps (x, x2), middle)), y1, y2);
    }

    // Band-pass: b0 (x - x2).
    __m128 bandOutput (__m128 x, __m128 x2, __m128 y1, __m128 y2) const noexcept
    {
        return withFeedback (_mm_mul_ps (b0, _mm_sub_ps (x, x2)), y1, y2);
    }

    __m128 withFeedback (__m128 feedForward, __m128 y1, __m128 y2) const noexcept
    {
        return _mm_sub_ps (_mm_sub_ps (feedForward, _mm_mul_ps (a2, y2)), _mm_mul_ps (a1, y1));
    }
};

// The history, held in registers while a chunk runs.
struct RunningHistory
{
    __m128 x1, x2, first1, first2, second1, second2, mid1, mid2;

    explicit RunningHistory (const BandMeter::History& h) noexcept
        : x1 (load (h.input1)),
          x2 (load (h.input2)),
          first1 (load (h.firstOutput1)),
          first2 (load (h.firstOutput2)),
          second1 (load (h.secondOutput1)),
          second2 (load (h.secondOutput2)),
          mid1 (load (h.midOutput1)),
          mid2 (load (h.midOutput2))
    {
    }

    // Stores the history back; in lanes where keep has all bits set the stored history stays.
    void storeTo (BandMeter::History& h, __m128 keep) const noexcept
    {
        store (h.input1, x1, keep);
        store (h.input2, x2, keep);
        store (h.firstOutput1, first1, keep);
        store (h.firstOutput2, first2, keep);
        store (h.secondOutput1, second1, keep);
        store (h.secondOutput2, second2, keep);
        store (h.midOutput1, mid1, keep);
        store (h.midOutput2, mid2, keep);
    }

    static void store (BandMeter::Lanes& target, __m128 fresh, __m128 keep) noexcept
    {
        _mm_store_ps (target.value, _mm_or_ps (_mm_and_ps (keep, load (target)), _mm_andnot_ps (keep, fresh)));
    }

    static __m128 load (const BandMeter::Lanes& lanes) noexcept { return _mm_load_ps (lanes.value); }
};

__m128 square (__m128 x) noexcept
{
    return _mm_mul_ps (x, x);
}

float lane (__m128 v, int index) noexcept
{
    alignas (16) float values[4];
    _mm_store_ps (values, v);
    return values[index];
}

// Copies the framework filter's gain and feedback coefficients into one lane.
void setLane (BandMeter::Coefficients& c, int lane, const BiquadFilter& filter) noexcept
{
    const float* raw = filter.coefficients->getRawCoefficients();   // b0, b1, b2, a1, a2
    jassert (((raw[1] == 2.0f * raw[0] || raw[1] == -2.0f * raw[0]) && raw[2] == raw[0])
             || (raw[1] == 0.0f && raw[2] == -raw[0]));
    c.b0.value[lane] = raw[0];
    c.middleSign.value[lane] = std::signbit (raw[1]) ? -0.0f : 0.0f;
    c.a1.value[lane] = raw[3];
    c.a2.value[lane] = raw[4];
}
}   // namespace

void BandMeter::design (double sampleRate)
{
    *this = {};
    std::array<AnalysisFilters, 2> filters;

    for (int ch = 0; ch < 2; ++ch)
    {
        auto& f = filters[(size_t) ch];
        f.design (sampleRate);
        setLane (firstStage, ch, f.high1);
        setLane (firstStage, ch + 2, f.low1);
        setLane (secondStage, ch, f.high2);
        setLane (secondStage, ch + 2, f.low2);
        setLane (midBand, ch, f.mid);
    }
}

BandMeter::Sums BandMeter::measure (const float* channel0, const float* channel1, std::size_t n) noexcept
{
    const bool stereo = channel1 != nullptr;
    const float* b = stereo ? channel1 : channel0;

    const Section first (firstStage), second (secondStage), mid (midBand);
    RunningHistory h (history);
    __m128 highLow = _mm_setzero_ps(), midSum = _mm_setzero_ps();

    const auto step = [&] (__m128 x)
    {
        const __m128 f = first.passOutput (x, h.x1, h.x2, h.first1, h.first2);
        const __m128 s = second.passOutput (f, h.first1, h.first2, h.second1, h.second2);
        const __m128 m = mid.bandOutput (x, h.x2, h.mid1, h.mid2);
        h.x2 = h.x1, h.x1 = x;
        h.first2 = h.first1, h.first1 = f;
        h.second2 = h.second1, h.second1 = s;
        h.mid2 = h.mid1, h.mid1 = m;
        highLow = _mm_add_ps (highLow, square (s));
        midSum = _mm_add_ps (midSum, square (m));
    };

    // Four samples at a time: cleaned together, then spread into one register per sample
    // (channel 0, channel 1, channel 0, channel 1).
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
    {
        const __m128 fromA = finiteOrZero (_mm_loadu_ps (channel0 + i));
        const __m128 fromB = finiteOrZero (_mm_loadu_ps (b + i));
        const __m128 early = _mm_unpacklo_ps (fromA, fromB), late = _mm_unpackhi_ps (fromA, fromB);
        step (_mm_movelh_ps (early, early));
        step (_mm_movehl_ps (early, early));
        step (_mm_movelh_ps (late, late));
        step (_mm_movehl_ps (late, late));
    }
    for (; i < n; ++i)
        step (finiteOrZero (_mm_setr_ps (channel0[i], b[i], channel0[i], b[i])));

    // Channel 1's lanes ran on channel 0's samples in mono: their history is put back.
    h.storeTo (history, stereo ? _mm_setzero_ps() : _mm_castsi128_ps (_mm_setr_epi32 (0, -1, 0, -1)));

    if (! stereo)
        return { lane (highLow, 0), lane (highLow, 2), lane (midSum, 0) };
    return { lane (highLow, 0) + lane (highLow, 1), lane (highLow, 2) + lane (highLow, 3),
             lane (midSum, 0) + lane (midSum, 1) };
}

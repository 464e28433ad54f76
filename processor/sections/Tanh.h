#pragma once

// The sections' tanh, ours for every lane type, so that the scalar and the wide path agree bit for
// bit whatever the C library does. It follows the classic single-precision algorithm (expm1 of
// 2|x| by argument reduction and a rational approximation, then 1 - 2 / (expm1 + 2) from 1 on and
// -expm1(-2|x|) / (expm1(-2|x|) + 2) below, 1 from 22 on, x itself below 2^-55, NaN for NaN, and
// the sign of x): its results are correctly rounded or within one unit in the last place.
// Every branch is taken in every lane and the lane's own result selected.

#include "processor/sections/Lanes.h"

namespace sections
{
TOVREL_LANE_SCOPE_BEGIN
// N values at once, stage by stage: each stage runs for every value before the next, so the
// processor has N independent chains to work on while each waits on its long latencies.
template <size_t N, class V>
inline void exactTanh (const V (&x)[N], V (&out)[N]) noexcept
{
    using namespace lanes;
    using I = IntOf<V>;
    const V one (1.0f), two (2.0f);
    const V ln2Hi (6.9313812256e-01f), ln2Lo (9.0580006145e-06f), invLn2 (1.4426950216e+00f);

    // expm1(v) with v = 2|x| from 1 on, else -2|x|: the argument reduction v = k ln2 + r (k = -1
    // near -ln2, k = 0 below ln2 / 2, else rounded away from zero)...
    V a[N], v[N], kFloat[N];
    I magnitudeBits[N], vBits[N], kRounded[N];
    decltype (one >= one) fromOne[N];
    decltype (I (0) > I (0)) reduced[N], nearLn2[N];
    for (size_t i = 0; i < N; ++i)
    {
        magnitudeBits[i] = bitsOf (x[i]) & I (0x7fffffff);
        a[i] = magnitude (x[i]);
        fromOne[i] = a[i] >= one;
        v[i] = where (fromOne[i], two * a[i], -(two * a[i]));
        vBits[i] = bitsOf (two * a[i]);
        reduced[i] = vBits[i] > I (0x3eb17218);   // |v| > ln2 / 2
        nearLn2[i] = vBits[i] < I (0x3f851592);   // |v| < 1.5 ln2, there only for negative v
        kRounded[i] = truncated (invLn2 * v[i] + where (fromOne[i], V (0.5f), V (-0.5f)));
    }

    V r[N], c[N];
    I k[N];
    for (size_t i = 0; i < N; ++i)
    {
        kFloat[i] = toFloat (kRounded[i]);
        const V hi = where (nearLn2[i], v[i] + ln2Hi, v[i] - kFloat[i] * ln2Hi);
        const V lo = where (nearLn2[i], -ln2Lo, kFloat[i] * ln2Lo);
        k[i] = where (reduced[i], where (nearLn2[i], I (-1), kRounded[i]), I (0));
        r[i] = where (reduced[i], hi - lo, v[i]);
        c[i] = (hi - r[i]) - lo;
    }

    // ... then the rational approximation on r and the reconstruction for each k.
    V halfR[N], halfRSquared[N], r1[N];
    for (size_t i = 0; i < N; ++i)
    {
        halfR[i] = V (0.5f) * r[i];
        halfRSquared[i] = r[i] * halfR[i];
        r1[i] = one
            + halfRSquared[i]
                * (V (-3.3333335072e-02f)
                   + halfRSquared[i]
                       * (V (1.5873016091e-03f)
                          + halfRSquared[i]
                              * (V (-7.9365076090e-05f)
                                 + halfRSquared[i]
                                     * (V (4.0082177293e-06f) + halfRSquared[i] * V (-2.0109921195e-07f)))));
    }

    V e[N], forK0[N];
    for (size_t i = 0; i < N; ++i)
    {
        const V t = V (3.0f) - r1[i] * halfR[i];
        e[i] = halfRSquared[i] * ((r1[i] - t) / (V (6.0f) - r[i] * t));
        forK0[i] = r[i] - (r[i] * e[i] - halfRSquared[i]);
        e[i] = (r[i] * (e[i] - c[i]) - c[i]);
        e[i] = e[i] - halfRSquared[i];
    }

    // The reconstruction for k >= 23 (|x| from about 8) and the special cases (|x| below 2^-26,
    // from 22, NaN) are rare in audio: they are computed only when a value needs them.
    bool largeK = false, special = false;
    for (size_t i = 0; i < N; ++i)
    {
        largeK = largeK || anyLane (k[i] > I (22));
        special = special || anyLane ((magnitudeBits[i] >= I (0x41b00000)) || (magnitudeBits[i] < I (0x32800000)));
    }

    V expm1[N];
    for (size_t i = 0; i < N; ++i)
    {
        const V forKMinus1 = V (0.5f) * (r[i] - e[i]) - V (0.5f);
        const I exponentShift = shiftedLeft (k[i], 23);
        const V twoToMinusK = fromBits (shiftedLeft (wrappingDifference (I (127), k[i]), 23));
        const V forFarK = fromBits (wrappingSum (bitsOf (one - (e[i] - r[i])), exponentShift)) - one;
        const V forSmallK = fromBits (wrappingSum (bitsOf ((one - twoToMinusK) - (e[i] - r[i])), exponentShift));
        expm1[i] = where (k[i] <= I (-2), forFarK, forSmallK);
        if (largeK)
        {
            const V forLargeK = fromBits (wrappingSum (bitsOf ((r[i] - (e[i] + twoToMinusK)) + one), exponentShift));
            expm1[i] = where (k[i] > I (56), forFarK, where (k[i] > I (22), forLargeK, expm1[i]));
        }
        expm1[i] = where (k[i] == I (-1), forKMinus1, expm1[i]);
        expm1[i] = where (k[i] == I (0), forK0[i], expm1[i]);
        if (special)
            expm1[i] = where (vBits[i] < I (0x33000000), v[i], expm1[i]);   // |v| < 2^-25
    }

    // tanh from expm1.
    for (size_t i = 0; i < N; ++i)
    {
        const V ratio = where (fromOne[i], two, -expm1[i]) / (expm1[i] + two);
        V z = where (fromOne[i], one - ratio, ratio);
        if (special)
        {
            z = where (magnitudeBits[i] >= I (0x41b00000), one, z);          // |x| >= 22
            z = where (magnitudeBits[i] < I (0x24000000), a[i], z);          // |x| < 2^-55
            z = where (magnitudeBits[i] > I (0x7f800000), x[i] + x[i], z);   // NaN
        }
        out[i] = withSignOf (z, x[i]);
    }
}

template <class V>
inline V exactTanh (V x) noexcept
{
    const V in[1] = { x };
    V out[1];
    exactTanh<1> (in, out);
    return out[0];
}

// A cheaper tanh for where its error cannot grow on its way out of the chain (the chain picks the
// places): a rational approximation of degree 13 over 6, with |x| held at 9. Within 4e-7 of the
// exact tanh; fused multiply-adds where the instruction set has them.
template <class V>
inline V approximateTanh (V x) noexcept
{
    using lanes::multiplyAdd;
    const V held = lanes::minOf (lanes::maxOf (x, V (-9.0f)), V (9.0f));
    const V x2 = held * held;
    V p (-2.76076847742355e-16f);
    p = multiplyAdd (p, x2, V (2.00018790482477e-13f));
    p = multiplyAdd (p, x2, V (-8.60467152213735e-11f));
    p = multiplyAdd (p, x2, V (5.12229709037114e-08f));
    p = multiplyAdd (p, x2, V (1.48572235717979e-05f));
    p = multiplyAdd (p, x2, V (6.37261928875436e-04f));
    p = multiplyAdd (p, x2, V (4.89352455891786e-03f));
    V q (1.19825839466702e-06f);
    q = multiplyAdd (q, x2, V (1.18534705686654e-04f));
    q = multiplyAdd (q, x2, V (2.26843463243900e-03f));
    q = multiplyAdd (q, x2, V (4.89352518554385e-03f));
    return p * held / q;
}
TOVREL_LANE_SCOPE_END
}   // namespace sections

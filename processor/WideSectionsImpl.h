#pragma once

// The kernels of WideSections.h for one instruction set. Included only by the WideSections*.cpp
// files, each compiled for its own instruction set. Everything here has internal linkage and is
// templated on the xsimd architecture, so no function compiled for AVX2 can stand in for a baseline
// one at link time; for the same reason nothing here calls the standard library.
//
// The formulas are those of Sections.h, operation for operation: the same products and sums in the
// same order and no fused multiply-adds, and tanh is the C library's own algorithm, so every value
// matches the scalar path bit for bit (approximateTanh, where the chain asks for it, is the one
// exception). Two rules keep the comparisons identical too: std::max (a, b) returns a unless
// a < b, which is xsimd::max (b, a) (the instruction returns its second operand when the two are
// unordered or equal), and likewise std::min (a, b) is xsimd::min (b, a).

#include "processor/WideSections.h"

#include <xsimd/xsimd.hpp>

#include <cstdint>

namespace
{
template <class Arch>
struct WideSections
{
    using V = xsimd::batch<float, Arch>;
    using I = xsimd::batch<int32_t, Arch>;
    static constexpr size_t lanes = V::size;

    //==========================================================================
    // Small helpers with the scalar functions' semantics.
    static V maxOf (V a, V b) noexcept { return xsimd::max (b, a); }   // std::max (a, b)
    static V minOf (V a, V b) noexcept { return xsimd::min (b, a); }   // std::min (a, b)
    static V clamp01 (V v) noexcept { return minOf (maxOf (v, V (0.0f)), V (1.0f)); }
    static V load (const float* p) noexcept { return V::load_aligned (p); }

    //==========================================================================
    // tanh, bit for bit as the C library computes tanhf (glibc's fdlibm-derived s_tanhf.c on top of
    // s_expm1f.c), with every branch of the two taken in every lane and the lane's own result
    // selected: tanh(x) = 1 - 2 / (expm1(2|x|) + 2) for |x| >= 1, -expm1(-2|x|) / (expm1(-2|x|) + 2)
    // below, 1 from 22 on, x itself below 2^-55, NaN for NaN, and the sign of x. Checked against std::tanh on
    // every float below 24 in magnitude (tests/processor/WidePathAccuracyTest.cpp samples it).
    static V fromBits (I bits) noexcept { return xsimd::bitwise_cast<V> (bits); }
    static I bitsOf (V v) noexcept { return xsimd::bitwise_cast<I> (v); }
    static V where (xsimd::batch_bool<int32_t, Arch> condition, V a, V b) noexcept { return xsimd::select (xsimd::bool_cast (condition), a, b); }

    // N registers at once, stage by stage: each stage runs for every register before the next, so
    // the processor has N independent chains to work on while each waits on its long latencies.
    template <size_t N>
    static void tanh (const V (&x)[N], V (&out)[N]) noexcept
    {
        const V one (1.0f), two (2.0f);
        const V ln2Hi (6.9313812256e-01f), ln2Lo (9.0580006145e-06f), invLn2 (1.4426950216e+00f);
        using Mask = xsimd::batch_bool<float, Arch>;
        using IntMask = xsimd::batch_bool<int32_t, Arch>;

        // expm1(v) with v = 2|x| from 1 on, else -2|x|: s_expm1f.c's argument reduction
        // v = k ln2 + r (k = -1 near -ln2, k = 0 below ln2 / 2, else rounded away from zero)...
        V a[N], v[N], kFloat[N];
        I magnitudeBits[N], vBits[N], kRounded[N];
        Mask fromOne[N];
        IntMask reduced[N], nearLn2[N];
        for (size_t i = 0; i < N; ++i)
        {
            magnitudeBits[i] = bitsOf (x[i]) & I (0x7fffffff);
            a[i] = xsimd::abs (x[i]);
            fromOne[i] = a[i] >= one;
            v[i] = xsimd::select (fromOne[i], two * a[i], -(two * a[i]));
            vBits[i] = bitsOf (two * a[i]);
            reduced[i] = vBits[i] > I (0x3eb17218);    // |v| > ln2 / 2
            nearLn2[i] = vBits[i] < I (0x3f851592);    // |v| < 1.5 ln2, there only for negative v
            kRounded[i] = xsimd::batch_cast<int32_t> (invLn2 * v[i] + xsimd::select (fromOne[i], V (0.5f), V (-0.5f)));
        }

        V r[N], c[N];
        I k[N];
        for (size_t i = 0; i < N; ++i)
        {
            kFloat[i] = xsimd::batch_cast<float> (kRounded[i]);
            const V hi = where (nearLn2[i], v[i] + ln2Hi, v[i] - kFloat[i] * ln2Hi);
            const V lo = where (nearLn2[i], -ln2Lo, kFloat[i] * ln2Lo);
            k[i] = xsimd::select (reduced[i], xsimd::select (nearLn2[i], I (-1), kRounded[i]), I (0));
            r[i] = where (reduced[i], hi - lo, v[i]);
            c[i] = (hi - r[i]) - lo;
        }

        // ... then its rational approximation on r and the reconstruction for each k.
        V halfR[N], halfRSquared[N], r1[N];
        for (size_t i = 0; i < N; ++i)
        {
            halfR[i] = V (0.5f) * r[i];
            halfRSquared[i] = r[i] * halfR[i];
            r1[i] = one + halfRSquared[i] * (V (-3.3333335072e-02f) + halfRSquared[i] * (V (1.5873016091e-03f)
                    + halfRSquared[i] * (V (-7.9365076090e-05f) + halfRSquared[i] * (V (4.0082177293e-06f)
                    + halfRSquared[i] * V (-2.0109921195e-07f)))));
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
        // from 22, NaN) are rare in audio: they are computed only when a lane of the N registers
        // needs them.
        bool largeK = false, special = false;
        for (size_t i = 0; i < N; ++i)
        {
            largeK = largeK || xsimd::any (k[i] > I (22));
            special = special || xsimd::any (magnitudeBits[i] >= I (0x41b00000) || magnitudeBits[i] < I (0x32800000));
        }

        V expm1[N];
        for (size_t i = 0; i < N; ++i)
        {
            const V forKMinus1 = V (0.5f) * (r[i] - e[i]) - V (0.5f);
            const I exponentShift = k[i] << 23;
            const V twoToMinusK = fromBits ((I (127) - k[i]) << 23);
            const V forFarK = fromBits (bitsOf (one - (e[i] - r[i])) + exponentShift) - one;
            const V forSmallK = fromBits (bitsOf ((one - twoToMinusK) - (e[i] - r[i])) + exponentShift);
            expm1[i] = where (k[i] <= I (-2), forFarK, forSmallK);
            if (largeK)
            {
                const V forLargeK = fromBits (bitsOf ((r[i] - (e[i] + twoToMinusK)) + one) + exponentShift);
                expm1[i] = where (k[i] > I (56), forFarK, where (k[i] > I (22), forLargeK, expm1[i]));
            }
            expm1[i] = where (k[i] == I (-1), forKMinus1, expm1[i]);
            expm1[i] = where (k[i] == I (0), forK0[i], expm1[i]);
            if (special)
                expm1[i] = where (vBits[i] < I (0x33000000), v[i], expm1[i]);   // |v| < 2^-25
        }

        // s_tanhf.c on top.
        for (size_t i = 0; i < N; ++i)
        {
            const V ratio = xsimd::select (fromOne[i], two, -expm1[i]) / (expm1[i] + two);
            V z = xsimd::select (fromOne[i], one - ratio, ratio);
            if (special)
            {
                z = where (magnitudeBits[i] >= I (0x41b00000), one, z);         // |x| >= 22
                z = where (magnitudeBits[i] < I (0x24000000), a[i], z);         // |x| < 2^-55
                z = where (magnitudeBits[i] > I (0x7f800000), x[i] + x[i], z);  // NaN
            }
            out[i] = z | xsimd::bitofsign (x[i]);
        }
    }

    static V tanh (V x) noexcept
    {
        const V in[1] = { x };
        V out[1];
        tanh<1> (in, out);
        return out[0];
    }

    // A cheaper tanh for where its error cannot grow on its way out of the chain (SignalChain picks
    // the places): a rational approximation of degree 13 over 6 (the one Eigen uses), with |x| held
    // at 9. Within 4e-7 of std::tanh; fused multiply-adds where the instruction set has them.
    static V approximateTanh (V x) noexcept
    {
        const V held = xsimd::min (V (9.0f), xsimd::max (V (-9.0f), x));
        const V x2 = held * held;
        V p (-2.76076847742355e-16f);
        p = xsimd::fma (p, x2, V (2.00018790482477e-13f));
        p = xsimd::fma (p, x2, V (-8.60467152213735e-11f));
        p = xsimd::fma (p, x2, V (5.12229709037114e-08f));
        p = xsimd::fma (p, x2, V (1.48572235717979e-05f));
        p = xsimd::fma (p, x2, V (6.37261928875436e-04f));
        p = xsimd::fma (p, x2, V (4.89352455891786e-03f));
        V q (1.19825839466702e-06f);
        q = xsimd::fma (q, x2, V (1.18534705686654e-04f));
        q = xsimd::fma (q, x2, V (2.26843463243900e-03f));
        q = xsimd::fma (q, x2, V (4.89352518554385e-03f));
        return p * held / q;
    }

    //==========================================================================
    // Runs step over y[0, n) in registers of `lanes` steps; the last, partial register goes through
    // a padded copy. step (j, y) returns the new samples for steps j to j + lanes - 1.
    template <class Step>
    static void eachRegister (float* y, size_t n, Step&& step) noexcept
    {
        size_t j = 0;
        for (; j + lanes <= n; j += lanes)
            step (j, V::load_unaligned (y + j)).store_unaligned (y + j);

        if (j < n)
        {
            alignas (64) float padded[lanes] = {};
            for (size_t i = j; i < n; ++i)
                padded[i - j] = y[i];
            step (j, V::load_aligned (padded)).store_aligned (padded);
            for (size_t i = j; i < n; ++i)
                y[i] = padded[i - j];
        }
    }

    // The same with `count` registers at a time: step (j, v) updates v[0..count) in place, the
    // registers for steps j + i lanes.
    template <size_t count, class Step>
    static void eachRegisters (float* y, size_t n, Step&& step) noexcept
    {
        constexpr size_t width = count * lanes;
        size_t j = 0;
        for (; j + width <= n; j += width)
        {
            V v[count];
            for (size_t i = 0; i < count; ++i)
                v[i] = V::load_unaligned (y + j + i * lanes);
            step (j, v);
            for (size_t i = 0; i < count; ++i)
                v[i].store_unaligned (y + j + i * lanes);
        }

        if (j < n)
        {
            alignas (64) float padded[width] = {};
            for (size_t i = j; i < n; ++i)
                padded[i - j] = y[i];
            V v[count];
            for (size_t i = 0; i < count; ++i)
                v[i] = V::load_aligned (padded + i * lanes);
            step (j, v);
            for (size_t i = 0; i < count; ++i)
                v[i].store_aligned (padded + i * lanes);
            for (size_t i = j; i < n; ++i)
                y[i] = padded[i - j];
        }
    }

    // Registers at a time for the sections with an exact tanh.
    static constexpr size_t tanhRegisters = 4;

    // The section's new sample where its amount is above 0, the old one elsewhere.
    static V whereRunning (const float* amount, size_t j, V processed, V unchanged) noexcept
    {
        return xsimd::select (load (amount + j) > V (0.0f), processed, unchanged);
    }

    //==========================================================================
    // Tape: tanh(K y) M / K + (y - tanh(y)) (1 - t).
    template <bool approximate>
    static V tapeStep (V y, V drive, V makeupOverDrive, V dryReturn) noexcept
    {
        if constexpr (approximate)
            return approximateTanh (drive * y) * makeupOverDrive + (y - approximateTanh (y)) * dryReturn;
        else
            return tanh (drive * y) * makeupOverDrive + (y - tanh (y)) * dryReturn;
    }

    template <bool approximate>
    static void tape (const TapeTerms& k, float* y, size_t n) noexcept
    {
        const V drive (k.drive), makeupOverDrive (k.makeupOverDrive), dryReturn (k.dryReturn);
        if constexpr (approximate)
        {
            eachRegister (y, n, [&] (size_t, V v) { return tapeStep<true> (v, drive, makeupOverDrive, dryReturn); });
        }
        else
        {
            constexpr size_t count = tanhRegisters;
            eachRegisters<count> (y, n, [&] (size_t, V (&v)[count])
            {
                V in[2 * count], saturated[2 * count];
                for (size_t i = 0; i < count; ++i)
                    in[i] = drive * v[i], in[count + i] = v[i];
                tanh<2 * count> (in, saturated);
                for (size_t i = 0; i < count; ++i)
                    v[i] = saturated[i] * makeupOverDrive + (v[i] - saturated[count + i]) * dryReturn;
            });
        }
    }

    static void tapeSteps (const wide::TapeLanes& k, float* y, size_t n) noexcept
    {
        constexpr size_t count = tanhRegisters;
        eachRegisters<count> (y, n, [&] (size_t j, V (&v)[count])
        {
            V drive[count], makeupOverDrive[count], dryReturn[count];
            xsimd::batch_bool<float, Arch> approximate[count];
            bool anyExact = false, anyApproximate = false;
            for (size_t i = 0; i < count; ++i)
            {
                const size_t at = j + i * lanes;
                drive[i] = load (k.drive + at), makeupOverDrive[i] = load (k.makeupOverDrive + at), dryReturn[i] = load (k.dryReturn + at);
                approximate[i] = load (k.approximate + at) > V (0.0f);
                anyExact = anyExact || ! xsimd::all (approximate[i]);
                anyApproximate = anyApproximate || xsimd::any (approximate[i]);
            }

            V exact[count] = {};
            if (anyExact)
            {
                V in[2 * count], saturated[2 * count];
                for (size_t i = 0; i < count; ++i)
                    in[i] = drive[i] * v[i], in[count + i] = v[i];
                tanh<2 * count> (in, saturated);
                for (size_t i = 0; i < count; ++i)
                    exact[i] = saturated[i] * makeupOverDrive[i] + (v[i] - saturated[count + i]) * dryReturn[i];
            }

            for (size_t i = 0; i < count; ++i)
            {
                V processed = exact[i];
                if (anyApproximate)
                {
                    const V cheap = tapeStep<true> (v[i], drive[i], makeupOverDrive[i], dryReturn[i]);
                    processed = anyExact ? xsimd::select (approximate[i], cheap, exact[i]) : cheap;
                }
                v[i] = whereRunning (k.amount, j + i * lanes, processed, v[i]);
            }
        });
    }

    //==========================================================================
    // Body: x + lowMix tanh(3 low) - bandMix band.
    template <class Terms>
    static void bodyRun (const Terms& terms, const float* amount, const float* low, const float* band, float* y, size_t n) noexcept
    {
        constexpr size_t count = tanhRegisters;
        eachRegisters<count> (y, n, [&] (size_t j, V (&x)[count])
        {
            V in[count], saturated[count];
            for (size_t i = 0; i < count; ++i)
                in[i] = V (3.0f) * load (low + j + i * lanes);
            tanh<count> (in, saturated);
            for (size_t i = 0; i < count; ++i)
            {
                const size_t at = j + i * lanes;
                const V processed = x[i] + terms.lowMix (at) * saturated[i] - terms.bandMix (at) * load (band + at);
                x[i] = amount == nullptr ? processed : whereRunning (amount, at, processed, x[i]);
            }
        });
    }

    struct BodyConstant
    {
        V low, band;
        V lowMix (size_t) const noexcept { return low; }
        V bandMix (size_t) const noexcept { return band; }
    };

    struct BodyPerStep
    {
        const wide::BodyLanes& lanes;
        V lowMix (size_t at) const noexcept { return load (lanes.lowMix + at); }
        V bandMix (size_t at) const noexcept { return load (lanes.bandMix + at); }
    };

    static void body (const BodyTerms& k, const float* low, const float* band, float* y, size_t n) noexcept
    {
        bodyRun (BodyConstant { V (k.lowMix), V (k.bandMix) }, nullptr, low, band, y, n);
    }

    static void bodySteps (const wide::BodyLanes& k, const float* low, const float* band, float* y, size_t n) noexcept
    {
        bodyRun (BodyPerStep { k }, k.amount, low, band, y, n);
    }

    //==========================================================================
    // Density: w = y + levelGain y h^2; (w + toneGain (w - tone)) (1 + lift p) compensation.
    static V densityStep (V y, V tone, V levelGain, V toneGain, V lift, V compensation) noexcept
    {
        const V headroom = maxOf (V (1.0f) - xsimd::abs (y), V (0.0f));
        const V w = y + levelGain * y * headroom * headroom;
        const V p = clamp01 ((xsimd::abs (w) - V (0.27f)) / V (0.3f));
        return (w + toneGain * (w - tone)) * (V (1.0f) + lift * p) * compensation;
    }

    static void density (const DensityTerms& k, const float* tone, float* y, size_t n) noexcept
    {
        const V levelGain (k.levelGain), toneGain (k.toneGain), lift (k.lift), compensation (k.compensation);
        eachRegister (y, n, [&] (size_t j, V v) { return densityStep (v, load (tone + j), levelGain, toneGain, lift, compensation); });
    }

    static void densitySteps (const wide::DensityLanes& k, const float* tone, float* y, size_t n) noexcept
    {
        eachRegister (y, n, [&] (size_t j, V v)
        {
            return whereRunning (k.amount, j, densityStep (v, load (tone + j), load (k.levelGain + j), load (k.toneGain + j),
                                                           load (k.lift + j), load (k.compensation + j)), v);
        });
    }

    //==========================================================================
    // Sheen: tanh(1.4 high) excite + dry y + band bandPassed.
    template <class Terms>
    static void sheenRun (const Terms& terms, const float* amount, const float* high, const float* band, float* y, size_t n) noexcept
    {
        constexpr size_t count = tanhRegisters;
        eachRegisters<count> (y, n, [&] (size_t j, V (&v)[count])
        {
            V in[count], saturated[count];
            for (size_t i = 0; i < count; ++i)
                in[i] = V (1.4f) * load (high + j + i * lanes);
            tanh<count> (in, saturated);
            for (size_t i = 0; i < count; ++i)
            {
                const size_t at = j + i * lanes;
                const V processed = saturated[i] * terms.excite (at) + terms.dry (at) * v[i] + terms.band (at) * load (band + at);
                v[i] = amount == nullptr ? processed : whereRunning (amount, at, processed, v[i]);
            }
        });
    }

    struct SheenConstant
    {
        V exciteMix, dryMix, bandMix;
        V excite (size_t) const noexcept { return exciteMix; }
        V dry (size_t) const noexcept { return dryMix; }
        V band (size_t) const noexcept { return bandMix; }
    };

    struct SheenPerStep
    {
        const wide::SheenLanes& lanes;
        V excite (size_t at) const noexcept { return load (lanes.excite + at); }
        V dry (size_t at) const noexcept { return load (lanes.dry + at); }
        V band (size_t at) const noexcept { return load (lanes.band + at); }
    };

    static void sheen (const SheenTerms& k, const float* high, const float* band, float* y, size_t n) noexcept
    {
        sheenRun (SheenConstant { V (k.excite), V (k.dry), V (k.band) }, nullptr, high, band, y, n);
    }

    static void sheenSteps (const wide::SheenLanes& k, const float* high, const float* band, float* y, size_t n) noexcept
    {
        sheenRun (SheenPerStep { k }, k.amount, high, band, y, n);
    }

    //==========================================================================
    // Attack: the gain 1 + G - soft + extra from the envelopes, the level history and the chain input.
    struct AttackAmountTerms { V c, s, z, b, softLimit, d3Scale, d2Scale, d4Scale, extraScale; };

    static V attackStep (V y, V fast, V slow, V level, V x, const AttackAmountTerms& k) noexcept
    {
        const V onset = minOf (maxOf ((fast - slow) / (slow + V (0.04f)), V (0.0f)), V (1.2f));

        const V u = xsimd::abs (x);
        const V r = clamp01 ((u - V (0.42f)) / V (0.1f));
        const V q = clamp01 ((u - V (0.435f)) / V (0.055f));

        const V levelW = clamp01 ((V (0.068f) - level) / V (0.019f));
        const V levelY = clamp01 ((V (0.033f) - level) / V (0.02f));
        const V levelX = clamp01 ((level - V (0.16f)) / V (0.055f));

        const V d1 = k.c * (V (1.65f) * onset * (V (1.0f) - k.b) + V (0.016f));
        const V over = maxOf (onset - V (0.65f), V (0.0f));
        const V d2 = k.d2Scale * over * over;
        const V d3 = (V (1.0f) - V (0.78f) * k.s * q * levelW) * (k.d3Scale * r * minOf (V (2.0f) * onset, V (1.0f)))
                   * ((V (1.0f) - levelW) * k.b + k.z);
        const V d4 = k.d4Scale * levelY * clamp01 ((V (0.48f) - u) / V (0.045f)) * clamp01 ((u - V (0.3f)) / V (0.1f));
        const V g = d1 + d2 + d3 + d4;

        const V o = maxOf (g - V (0.55f), V (0.0f));
        const V soft = (o / (o + V (0.24f))) * k.softLimit * o;
        const V extra = k.extraScale * levelX * clamp01 ((u - V (0.32f)) / V (0.12f));

        return y * (V (1.0f) + g - soft + extra);
    }

    static void attack (const AttackTerms& k, const wide::AttackTrace& t, float* y, size_t n) noexcept
    {
        const AttackAmountTerms terms { V (k.c), V (k.s), V (k.z), V (k.b), V (k.softLimit),
                                        V (k.d3Scale), V (k.d2Scale), V (k.d4Scale), V (k.extraScale) };
        eachRegister (y, n, [&] (size_t j, V v)
        {
            return attackStep (v, load (t.fast + j), load (t.slow + j), load (t.levelBefore + j), load (t.input + j), terms);
        });
    }

    static void attackSteps (const wide::AttackLanes& k, const wide::AttackTrace& t, float* y, size_t n) noexcept
    {
        eachRegister (y, n, [&] (size_t j, V v)
        {
            const AttackAmountTerms terms { load (k.c + j), load (k.s + j), load (k.z + j), load (k.b + j), load (k.softLimit + j),
                                            load (k.d3Scale + j), load (k.d2Scale + j), load (k.d4Scale + j), load (k.extraScale + j) };
            return whereRunning (k.amount, j, attackStep (v, load (t.fast + j), load (t.slow + j), load (t.levelBefore + j),
                                                          load (t.input + j), terms), v);
        });
    }

    //==========================================================================
    // The amount terms of a ramp's steps, from the lanes' amounts: the functions of Sections.cpp,
    // operation for operation. Whole registers: the lanes are padded to the tile.
    template <class Step>
    static void eachStep (size_t n, Step&& step) noexcept
    {
        for (size_t j = 0; j < n; j += lanes)
            step (j);
    }

    static void tapeTerms (wide::TapeLanes& k, size_t n) noexcept
    {
        eachStep (n, [&] (size_t j)
        {
            const V t = load (k.amount + j);
            const V drive = V (1.0f) + V (0.85f) * t;
            const V makeup = V (1.0f) + (V (0.68f) - V (0.14f) * t) * t;
            (makeup / drive).store_aligned (k.makeupOverDrive + j);
            drive.store_aligned (k.drive + j);
            (V (1.0f) - t).store_aligned (k.dryReturn + j);
        });
    }

    static void bodyTerms (wide::BodyLanes& k, size_t n) noexcept
    {
        eachStep (n, [&] (size_t j)
        {
            const V b = load (k.amount + j);
            (b * (V (0.37f) + V (0.11f) * b)).store_aligned (k.lowMix + j);
            (b * (V (0.6f) - V (0.1f) * b)).store_aligned (k.bandMix + j);
        });
    }

    // All but the compensation, whose power the chain takes from the C library.
    static void densityTerms (wide::DensityLanes& k, size_t n) noexcept
    {
        eachStep (n, [&] (size_t j)
        {
            const V d = load (k.amount + j);
            const V s = d * xsimd::sqrt (d);
            const V nTerm = clamp01 ((d - V (0.36f)) / V (0.14f));
            const V q = clamp01 (V (4.0f) * (d - V (0.5f)));
            const V over = maxOf (d - V (0.4f), V (0.0f));
            (s * (V (1.33f) + V (0.43f) * nTerm * (V (1.0f) - V (0.8f) * q)) * (V (1.0f) - V (0.44f) * over)).store_aligned (k.levelGain + j);
            (s * (V (0.12f) + V (0.58f) * nTerm)).store_aligned (k.toneGain + j);
            (V (0.44f) * s * nTerm).store_aligned (k.lift + j);
        });
    }

    static void sheenTerms (wide::SheenLanes& k, size_t n) noexcept
    {
        eachStep (n, [&] (size_t j)
        {
            const V a = load (k.amount + j);
            const V e = maxOf (a - V (0.3f), V (0.0f));
            (a * (V (0.96f) + V (0.33f) * a - V (0.48f) * e)).store_aligned (k.excite + j);
            (V (1.0f) - V (0.08f) * minOf (V (8.0f) * a, V (1.0f))).store_aligned (k.dry + j);
            (V (0.43f) * a - V (0.31f) * e).store_aligned (k.band + j);
        });
    }

    static void attackTerms (wide::AttackLanes& k, size_t n) noexcept
    {
        eachStep (n, [&] (size_t j)
        {
            const V c = load (k.amount + j);
            const V e = clamp01 ((c - V (0.4f)) / V (0.35f));
            const V s = clamp01 ((c - V (0.25f)) / V (0.35f));
            const V z = V (1.0f) - V (0.42f) * clamp01 ((c - V (0.22f)) / V (0.53f));
            const V c3 = c * c * c;
            c.store_aligned (k.c + j);
            s.store_aligned (k.s + j);
            z.store_aligned (k.z + j);
            (V (0.45f) * (V (1.0f) - z)).store_aligned (k.b + j);
            (V (0.82f) * e * (V (0.25f) + V (0.75f) * e * e * e)).store_aligned (k.softLimit + j);
            (V (2.2f) * c3).store_aligned (k.d3Scale + j);
            (z * V (5.0f) * c3).store_aligned (k.d2Scale + j);
            (V (0.65f) * c * s).store_aligned (k.d4Scale + j);
            (V (0.7f) * c * s * (V (1.0f) - e)).store_aligned (k.extraScale + j);
        });
    }

    //==========================================================================
    template <bool approximate>
    static void tanhOnly (const float* in, float* out, size_t n) noexcept
    {
        for (size_t i = 0; i < n; ++i)
            out[i] = in[i];
        eachRegister (out, n, [] (size_t, V v) { return approximate ? approximateTanh (v) : tanh (v); });
    }

    static constexpr wide::Kernels kernels (const char* name) noexcept
    {
        return { name,
                 &tape<false>, &tape<true>, &tapeSteps,
                 &body, &bodySteps,
                 &density, &densitySteps,
                 &sheen, &sheenSteps,
                 &attack, &attackSteps,
                 &tapeTerms, &bodyTerms, &densityTerms, &sheenTerms, &attackTerms,
                 &tanhOnly<false>, &tanhOnly<true> };
    }
};
} // namespace

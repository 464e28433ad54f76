#pragma once

// Attack: a transient shaper. It compares a fast and a slow envelope of the incoming signal and
// raises the gain on onsets, with corrections that depend on the level of the chain input. Its
// loudness compensation is on the chain's output gain (-2.7 c dB, +1.55 E dB).
//   fast, slow follow |y| at 1.2 and 35 ms; M = clamp((fast - slow) / (slow + 0.04), 0, 1.2)
//   u = |x|; R = clamp01((u - 0.42) / 0.1); Q = clamp01((u - 0.435) / 0.055)
//   E = clamp01((c - 0.4) / 0.35); S = clamp01((c - 0.25) / 0.35);
//   Z = 1 - 0.42 clamp01((c - 0.22) / 0.53); B = 0.45 (1 - Z); A2 = 0.82 E (0.25 + 0.75 E^3)
//   from L, the 15 ms envelope of u before this step: W = clamp01((0.068 - L) / 0.019),
//   Y = clamp01((0.033 - L) / 0.02), X = clamp01((L - 0.16) / 0.055)
//   D1 = c (1.65 M (1 - B) + 0.016); D2 = 5 Z c^3 max(M - 0.65, 0)^2
//   D3 = (1 - 0.78 S Q W) (2.2 c^3 R min(2 M, 1)) ((1 - W) B + Z)
//   D4 = 0.65 c S Y clamp01((0.48 - u) / 0.045) clamp01((u - 0.3) / 0.1); G = D1 + D2 + D3 + D4
//   o = max(G - 0.55, 0); soft = o / (o + 0.24) A2 o
//   extra = 0.7 c S (1 - E) X clamp01((u - 0.32) / 0.12)
//   y = y (1 + G - soft + extra)

#include "processor/sections/SectionParts.h"

namespace sections
{
TOVREL_LANE_SCOPE_BEGIN
struct Attack
{
    static constexpr SectionId id = SectionId::attack;
    static constexpr bool takesChainInput = true;
    static constexpr bool mayApproximate = false;
    static constexpr bool toneChangesAtLowLevel = false;   // its tone, not only its level, changes at low level
    static constexpr double fastSeconds = 0.0012, slowSeconds = 0.035, levelSeconds = 0.015;

    struct Memory
    {
        enum : size_t
        {
            fast,
            slow,
            level,
            size
        };
    };
    struct Trace
    {
        enum : size_t
        {
            fast,
            slow,
            levelBefore,
            size
        };
    };
    struct Term
    {
        enum : size_t
        {
            c,
            s,
            z,
            b,
            softLimit,
            d3Scale,
            d2Scale,
            d4Scale,
            extraScale,
            size
        };
    };

    struct Coefficients
    {
        float fast, slow, level;
    };

    static Coefficients design (double fs4)
    {
        return { onePoleForTime (fastSeconds, fs4), onePoleForTime (slowSeconds, fs4),
                 onePoleForTime (levelSeconds, fs4) };
    }

    template <class R>
    static void recurse (MemoryOf<Attack, R>& m, const Coefficients& k, R y, R x, TraceOf<Attack, R>& trace) noexcept
    {
        const R v = lanes::magnitude (y);
        trace[Trace::fast] = follow (m[Memory::fast], v, k.fast);
        trace[Trace::slow] = follow (m[Memory::slow], v, k.slow);

        // The level history is read before this step's update.
        trace[Trace::levelBefore] = m[Memory::level];
        follow (m[Memory::level], lanes::magnitude (x), k.level);
    }

    // E, which the chain's output gain also takes.
    template <class V>
    static V onsetLimit (V c) noexcept
    {
        return lanes::clamp01 ((c - V (0.4f)) / V (0.35f));
    }

    // The output gain's level in dB with Attack's loudness compensation, applied whether or not
    // Attack runs.
    static float compensatedOutputLevel (float outputLevel, float c) noexcept
    {
        return outputLevel - 2.7f * c + 1.55f * onsetLimit (c);
    }

    template <class V>
    static TermsOf<Attack, V> termsFor (V c, lanes::LaneMemo&) noexcept
    {
        using lanes::clamp01;
        const V e = onsetLimit (c);
        const V s = clamp01 ((c - V (0.25f)) / V (0.35f));
        const V z = V (1.0f) - V (0.42f) * clamp01 ((c - V (0.22f)) / V (0.53f));
        const V c3 = c * c * c;
        return { c,
                 s,
                 z,
                 V (0.45f) * (V (1.0f) - z),
                 V (0.82f) * e * (V (0.25f) + V (0.75f) * e * e * e),
                 V (2.2f) * c3,
                 z * V (5.0f) * c3,
                 V (0.65f) * c * s,
                 V (0.7f) * c * s * (V (1.0f) - e) };
    }

    static constexpr size_t saturations = 0;

    template <class V>
    static void saturationInputs (const TermsOf<Attack, V>&, const TraceOf<Attack, V>&, V,
                                  SaturationsOf<Attack, V>&) noexcept
    {
    }

    template <class V>
    static V shape (const TermsOf<Attack, V>& k, const TraceOf<Attack, V>& trace, V y, V x,
                    const SaturationsOf<Attack, V>&) noexcept
    {
        using lanes::clamp01, lanes::maxOf, lanes::minOf;
        const V fast = trace[Trace::fast], slow = trace[Trace::slow], level = trace[Trace::levelBefore];
        const V onset = minOf (maxOf ((fast - slow) / (slow + V (0.04f)), V (0.0f)), V (1.2f));

        const V u = lanes::magnitude (x);
        const V r = clamp01 ((u - V (0.42f)) / V (0.1f));
        const V q = clamp01 ((u - V (0.435f)) / V (0.055f));

        const V levelW = clamp01 ((V (0.068f) - level) / V (0.019f));
        const V levelY = clamp01 ((V (0.033f) - level) / V (0.02f));
        const V levelX = clamp01 ((level - V (0.16f)) / V (0.055f));

        const V d1 = k[Term::c] * (V (1.65f) * onset * (V (1.0f) - k[Term::b]) + V (0.016f));
        const V over = maxOf (onset - V (0.65f), V (0.0f));
        const V d2 = k[Term::d2Scale] * over * over;
        const V d3 = (V (1.0f) - V (0.78f) * k[Term::s] * q * levelW)
            * (k[Term::d3Scale] * r * minOf (V (2.0f) * onset, V (1.0f)))
            * ((V (1.0f) - levelW) * k[Term::b] + k[Term::z]);
        const V d4 = k[Term::d4Scale] * levelY * clamp01 ((V (0.48f) - u) / V (0.045f))
            * clamp01 ((u - V (0.3f)) / V (0.1f));
        const V g = d1 + d2 + d3 + d4;

        const V o = maxOf (g - V (0.55f), V (0.0f));
        const V soft = (o / (o + V (0.24f))) * k[Term::softLimit] * o;
        const V extra = k[Term::extraScale] * levelX * clamp01 ((u - V (0.32f)) / V (0.12f));

        return y * (V (1.0f) + g - soft + extra);
    }
};
TOVREL_LANE_SCOPE_END
}   // namespace sections

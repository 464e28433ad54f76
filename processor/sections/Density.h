#pragma once

// Density: a boost largest for quiet samples, an emphasis of what lies above a 4.1 kHz one-pole
// low-pass, and a loudness compensation of -6.2 dB per unit of amount above 0.4.
//   h = max(1 - |y|, 0); tone follows y at 4100 Hz
//   s = d^1.5, n = clamp01((d - 0.36) / 0.14), q = clamp01(4 (d - 0.5)), over = max(d - 0.4, 0)
//   w = y + s (1.33 + 0.43 n (1 - 0.8 q)) (1 - 0.44 over) y h^2
//   p = clamp01((|w| - 0.27) / 0.3)
//   y = (w + s (0.12 + 0.58 n) (w - tone)) (1 + 0.44 s n p) 10^(0.05 (-6.2 over))

#include "processor/sections/SectionParts.h"

#include <cmath>

namespace sections
{
TOVREL_LANE_SCOPE_BEGIN
struct Density
{
    static constexpr SectionId id = SectionId::density;
    static constexpr bool takesChainInput = false;
    static constexpr bool mayApproximate = false;
    static constexpr bool toneChangesAtLowLevel = false;   // its tone, not only its level, changes at low level
    static constexpr double toneHertz = 4100.0;

    struct Memory
    {
        enum : size_t
        {
            tone,
            size
        };
    };
    struct Trace
    {
        enum : size_t
        {
            tone,
            size
        };
    };
    struct Term
    {
        enum : size_t
        {
            levelGain,
            toneGain,
            lift,
            compensation,
            size
        };
    };

    struct Coefficients
    {
        float tone;
    };
    static Coefficients design (double fs4) { return { onePoleForFrequency (toneHertz, fs4) }; }

    template <class R>
    static void recurse (MemoryOf<Density, R>& m, const Coefficients& k, R y, R, TraceOf<Density, R>& trace) noexcept
    {
        trace[Trace::tone] = follow (m[Memory::tone], y, k.tone);
    }

    // The C library's power, lane by lane; at or below 0.4 it would be 10^0, exactly 1.
    static float compensationFor (float d) noexcept
    {
        const float over = lanes::maxOf (d - 0.4f, 0.0f);
        return over > 0.0f ? std::pow (10.0f, 0.05f * (-6.2f * over)) : 1.0f;
    }

    template <class V>
    static TermsOf<Density, V> termsFor (V d, lanes::LaneMemo& memo) noexcept
    {
        using lanes::clamp01;
        const V s = d * lanes::squareRoot (d);
        const V n = clamp01 ((d - V (0.36f)) / V (0.14f));
        const V q = clamp01 (V (4.0f) * (d - V (0.5f)));
        const V over = lanes::maxOf (d - V (0.4f), V (0.0f));
        return { s * (V (1.33f) + V (0.43f) * n * (V (1.0f) - V (0.8f) * q)) * (V (1.0f) - V (0.44f) * over),
                 s * (V (0.12f) + V (0.58f) * n), V (0.44f) * s * n, lanes::eachLane (d, memo, compensationFor) };
    }

    static constexpr size_t saturations = 0;

    template <class V>
    static void saturationInputs (const TermsOf<Density, V>&, const TraceOf<Density, V>&, V,
                                  SaturationsOf<Density, V>&) noexcept
    {
    }

    template <class V>
    static V shape (const TermsOf<Density, V>& k, const TraceOf<Density, V>& trace, V y, V,
                    const SaturationsOf<Density, V>&) noexcept
    {
        const V headroom = lanes::maxOf (V (1.0f) - lanes::magnitude (y), V (0.0f));
        const V w = y + k[Term::levelGain] * y * headroom * headroom;
        const V p = lanes::clamp01 ((lanes::magnitude (w) - V (0.27f)) / V (0.3f));
        return (w + k[Term::toneGain] * (w - trace[Trace::tone])) * (V (1.0f) + k[Term::lift] * p)
            * k[Term::compensation];
    }
};
TOVREL_LANE_SCOPE_END
}   // namespace sections

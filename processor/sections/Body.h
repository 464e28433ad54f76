#pragma once

// Body: mixes in a saturated low band and takes away part of the band around 410 Hz.
//   low follows y at 135 Hz; band = band-pass of y at 410 Hz, Q 1.35
//   y = y + b (0.37 + 0.11 b) tanh(3 low) - b (0.6 - 0.1 b) band
// Body comes first in the chain, so the y it sees is the chain input.

#include "processor/sections/SectionParts.h"

namespace sections
{
TOVREL_LANE_SCOPE_BEGIN
struct Body
{
    static constexpr SectionId id = SectionId::body;
    static constexpr bool takesChainInput = false;
    static constexpr bool mayApproximate = false;
    static constexpr bool toneChangesAtLowLevel = true;   // its tone, not only its level, changes at low level
    static constexpr double lowPassHertz = 135.0;
    static constexpr FilterDesign bandPassDesign { FilterDesign::Shape::bandPass, 410.0f, 1.35f };

    struct Memory
    {
        enum : size_t
        {
            low,
            bandS1,
            bandS2,
            size
        };
    };
    struct Trace
    {
        enum : size_t
        {
            low,
            band,
            size
        };
    };
    struct Term
    {
        enum : size_t
        {
            lowMix,
            bandMix,
            size
        };
    };

    struct Coefficients
    {
        float lowPass;
        BiquadCoefficients bandPass;
    };

    static Coefficients design (double fs4)
    {
        return { onePoleForFrequency (lowPassHertz, fs4), BiquadCoefficients::of (bandPassDesign, fs4) };
    }

    template <class R>
    static void recurse (MemoryOf<Body, R>& m, const Coefficients& k, R y, R, TraceOf<Body, R>& trace) noexcept
    {
        trace[Trace::low] = follow (m[Memory::low], y, k.lowPass);
        trace[Trace::band] = biquadStep (k.bandPass, m[Memory::bandS1], m[Memory::bandS2], y);
    }

    template <class V>
    static TermsOf<Body, V> termsFor (V b, lanes::LaneMemo&) noexcept
    {
        return { b * (V (0.37f) + V (0.11f) * b), b * (V (0.6f) - V (0.1f) * b) };
    }

    static constexpr size_t saturations = 1;

    template <class V>
    static void saturationInputs (const TermsOf<Body, V>&, const TraceOf<Body, V>& trace, V,
                                  SaturationsOf<Body, V>& in) noexcept
    {
        in = { V (3.0f) * trace[Trace::low] };
    }

    template <class V>
    static V shape (const TermsOf<Body, V>& k, const TraceOf<Body, V>& trace, V y, V,
                    const SaturationsOf<Body, V>& saturated) noexcept
    {
        return y + k[Term::lowMix] * saturated[0] - k[Term::bandMix] * trace[Trace::band];
    }
};
TOVREL_LANE_SCOPE_END
}   // namespace sections

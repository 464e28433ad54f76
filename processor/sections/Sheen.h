#pragma once

// Sheen: mixes in a saturated copy of the content above 5.2 kHz and a band around 3.3 kHz, and
// lowers the dry part slightly (by up to 0.08, reached at a = 0.125).
//   high = high-pass of y at 5200 Hz (Butterworth); band = band-pass of y at 3300 Hz, Q 0.85
//   e = max(a - 0.3, 0)
//   y = tanh(1.4 high) a (0.96 + 0.33 a - 0.48 e) + (1 - 0.08 min(8 a, 1)) y + (0.43 a - 0.31 e) band

#include "processor/sections/SectionParts.h"

namespace sections
{
TOVREL_LANE_SCOPE_BEGIN
struct Sheen
{
    static constexpr SectionId id = SectionId::sheen;
    static constexpr bool takesChainInput = false;
    static constexpr bool mayApproximate = false;
    static constexpr bool toneChangesAtLowLevel = true;   // its tone, not only its level, changes at low level
    static constexpr FilterDesign highPassDesign { FilterDesign::Shape::highPass, 5200.0f, 0.70710678f };
    static constexpr FilterDesign bandPassDesign { FilterDesign::Shape::bandPass, 3300.0f, 0.85f };

    struct Memory
    {
        enum : size_t
        {
            highS1,
            highS2,
            bandS1,
            bandS2,
            size
        };
    };
    struct Trace
    {
        enum : size_t
        {
            high,
            band,
            size
        };
    };
    struct Term
    {
        enum : size_t
        {
            excite,
            dry,
            band,
            size
        };
    };

    struct Coefficients
    {
        BiquadCoefficients highPass, bandPass;
    };

    static Coefficients design (double fs4)
    {
        return { BiquadCoefficients::of (highPassDesign, fs4), BiquadCoefficients::of (bandPassDesign, fs4) };
    }

    template <class R>
    static void recurse (MemoryOf<Sheen, R>& m, const Coefficients& k, R y, R, TraceOf<Sheen, R>& trace) noexcept
    {
        trace[Trace::high] = biquadStep (k.highPass, m[Memory::highS1], m[Memory::highS2], y);
        trace[Trace::band] = biquadStep (k.bandPass, m[Memory::bandS1], m[Memory::bandS2], y);
    }

    template <class V>
    static TermsOf<Sheen, V> termsFor (V a, lanes::LaneMemo&) noexcept
    {
        const V e = lanes::maxOf (a - V (0.3f), V (0.0f));
        return { a * (V (0.96f) + V (0.33f) * a - V (0.48f) * e),
                 V (1.0f) - V (0.08f) * lanes::minOf (V (8.0f) * a, V (1.0f)), V (0.43f) * a - V (0.31f) * e };
    }

    static constexpr size_t saturations = 1;

    template <class V>
    static void saturationInputs (const TermsOf<Sheen, V>&, const TraceOf<Sheen, V>& trace, V,
                                  SaturationsOf<Sheen, V>& in) noexcept
    {
        in = { V (1.4f) * trace[Trace::high] };
    }

    template <class V>
    static V shape (const TermsOf<Sheen, V>& k, const TraceOf<Sheen, V>& trace, V y, V,
                    const SaturationsOf<Sheen, V>& saturated) noexcept
    {
        return saturated[0] * k[Term::excite] + k[Term::dry] * y + k[Term::band] * trace[Trace::band];
    }
};
TOVREL_LANE_SCOPE_END
}   // namespace sections

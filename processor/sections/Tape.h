#pragma once

// Tape: driven saturation with make-up and a partial return of the dry curve. No filters, no
// memory. The Tape product runs it alone.
//   K = 1 + 0.85 t, M = 1 + (0.68 - 0.14 t) t
//   y = tanh(K y) M / K + (y - tanh(y)) (1 - t)

#include "processor/sections/SectionParts.h"
#include "processor/sections/Tanh.h"

namespace sections
{
TOVREL_LANE_SCOPE_BEGIN
struct Tape
{
    static constexpr SectionId id = SectionId::tape;
    static constexpr bool takesChainInput = false;
    // Where nothing after it has a memory or a gain above 1, its cheaper tanh (within 4e-7) keeps
    // the output within 1e-6 of the exact one.
    static constexpr bool mayApproximate = true;
    static constexpr bool toneChangesAtLowLevel = false;   // its tone, not only its level, changes at low level

    struct Memory
    {
        enum : size_t
        {
            size
        };
    };
    struct Trace
    {
        enum : size_t
        {
            size
        };
    };
    struct Term
    {
        enum : size_t
        {
            drive,
            makeupOverDrive,
            dryReturn,
            size
        };
    };

    struct Coefficients
    {
    };
    static Coefficients design (double) noexcept { return {}; }

    template <class R>
    static void recurse (MemoryOf<Tape, R>&, const Coefficients&, R, R, TraceOf<Tape, R>&) noexcept
    {
    }

    template <class V>
    static TermsOf<Tape, V> termsFor (V t, lanes::LaneMemo&) noexcept
    {
        const V drive = V (1.0f) + V (0.85f) * t;
        const V makeup = V (1.0f) + (V (0.68f) - V (0.14f) * t) * t;
        return { drive, makeup / drive, V (1.0f) - t };
    }

    static constexpr size_t saturations = 2;

    template <class V>
    static void saturationInputs (const TermsOf<Tape, V>& k, const TraceOf<Tape, V>&, V y,
                                  SaturationsOf<Tape, V>& in) noexcept
    {
        in = { k[Term::drive] * y, y };
    }

    template <class V>
    static V shape (const TermsOf<Tape, V>& k, const TraceOf<Tape, V>&, V y, V,
                    const SaturationsOf<Tape, V>& saturated) noexcept
    {
        return saturated[0] * k[Term::makeupOverDrive] + (y - saturated[1]) * k[Term::dryReturn];
    }
};
TOVREL_LANE_SCOPE_END
}   // namespace sections

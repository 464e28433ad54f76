#pragma once

// The kernels of WideKernels.h for one instruction set, from the sections' own templates.
// Included only by the WideKernels*.cpp files, each compiled for its own set; everything here has
// internal linkage or is templated on the set, and the sections' code lives in the set's own
// namespace (processor/sections/LaneAbi.h).

#include "processor/chain/WideKernels.h"
#include "processor/sections/ChainOrder.h"

#include <xsimd/xsimd.hpp>

namespace
{
using wide::Lane;

template <class Arch>
struct WideKernelsFor
{
    using V = xsimd::batch<float, Arch>;
    static constexpr size_t width = V::size;

    // Registers at a time: a section with a tanh runs four, whose tanh stages run for all of them
    // before the next stage, so the processor has independent chains to work on while each waits
    // on its long latencies; a section without one runs one, which keeps its terms in registers.
    // The cheaper tanh has no long latencies to hide: one register at a time.
    template <class Section, bool approximate = false>
    static constexpr size_t groupOf = Section::saturations > 0 && ! approximate ? 4 : 1;

    static V load (const float* p) noexcept { return V::load_aligned (p); }

    // Runs step (j, registers) over y[0, n), a group of registers at a time; the last, partial
    // group goes through a padded copy. Lanes read past n hold values the step ignores.
    template <size_t group, class Step>
    static void eachGroup (float* y, size_t n, Step&& step) noexcept
    {
        constexpr size_t span = group * width;
        size_t j = 0;
        for (; j + span <= n; j += span)
        {
            V v[group];
            for (size_t i = 0; i < group; ++i)
                v[i] = V::load_unaligned (y + j + i * width);
            step (j, v);
            for (size_t i = 0; i < group; ++i)
                v[i].store_unaligned (y + j + i * width);
        }

        if (j < n)
        {
            alignas (64) float padded[span] = {};
            for (size_t i = j; i < n; ++i)
                padded[i - j] = y[i];
            V v[group];
            for (size_t i = 0; i < group; ++i)
                v[i] = load (padded + i * width);
            step (j, v);
            for (size_t i = 0; i < group; ++i)
                v[i].store_aligned (padded + i * width);
            for (size_t i = j; i < n; ++i)
                y[i] = padded[i - j];
        }
    }

    enum class Saturation
    {
        exact,
        approximate,
        perStep
    };

    // One group of registers through the section: its tanh arguments, the tanh, its shaping.
    template <class Section, Saturation saturation, size_t group, class TermsAt>
    static void shapeGroup (TermsAt&& termsAt, const float* approximate, const Lane* trace, const float* x, size_t j,
                            V (&y)[group]) noexcept
    {
        using namespace sections;
        constexpr size_t count = Section::saturations;
        TermsOf<Section, V> terms[group];
        TraceOf<Section, V> traces[group];
        SaturationsOf<Section, V> arguments[group], saturated[group];
        V chainInput[group];

        for (size_t i = 0; i < group; ++i)
        {
            const size_t at = j + i * width;
            terms[i] = termsAt (at);
            for (size_t f = 0; f < Section::Trace::size; ++f)
                traces[i][f] = load (trace[f].step + at);
            chainInput[i] = x != nullptr ? load (x + at) : y[i];
            Section::saturationInputs (terms[i], traces[i], y[i], arguments[i]);
        }

        if constexpr (count > 0)
        {
            bool anyExact = saturation == Saturation::exact, anyApproximate = saturation == Saturation::approximate;
            if constexpr (saturation == Saturation::perStep)
                for (size_t i = 0; i < group; ++i)
                {
                    const auto cheap = load (approximate + j + i * width) > V (0.0f);
                    anyExact = anyExact || ! xsimd::all (cheap);
                    anyApproximate = anyApproximate || xsimd::any (cheap);
                }

            V exact[group * count];
            if (anyExact)
            {
                V in[group * count];
                for (size_t i = 0; i < group; ++i)
                    for (size_t s = 0; s < count; ++s)
                        in[s * group + i] = arguments[i][s];
                exactTanh<group * count> (in, exact);
            }

            for (size_t i = 0; i < group; ++i)
                for (size_t s = 0; s < count; ++s)
                {
                    V value = anyExact ? exact[s * group + i] : V (0.0f);
                    if (anyApproximate)
                    {
                        const V cheap = approximateTanh (arguments[i][s]);
                        value = ! anyExact
                            ? cheap
                            : xsimd::select (load (approximate + j + i * width) > V (0.0f), cheap, value);
                    }
                    saturated[i][s] = value;
                }
        }

        for (size_t i = 0; i < group; ++i)
            y[i] = Section::shape (terms[i], traces[i], y[i], chainInput[i], saturated[i]);
    }

    template <class Section>
    static const float* chainInputFor (const float* x) noexcept
    {
        return Section::takesChainInput ? x : nullptr;
    }

    template <class Section, bool approximate>
    static void shape (const float* terms, const Lane* trace, const float* x, float* y, size_t n) noexcept
    {
        sections::TermsOf<Section, V> held;
        for (size_t f = 0; f < Section::Term::size; ++f)
            held[f] = V (terms[f]);
        constexpr auto saturation = approximate ? Saturation::approximate : Saturation::exact;

        constexpr size_t group = groupOf<Section, approximate>;
        eachGroup<group> (y, n,
                          [&] (size_t j, V (&v)[group])
                          {
                              shapeGroup<Section, saturation, group> ([&] (size_t) { return held; }, nullptr, trace,
                                                                      chainInputFor<Section> (x), j, v);
                          });
    }

    template <class Section>
    static void shapeSteps (const Lane& amount, const Lane* terms, const float* approximate, const Lane* trace,
                            const float* x, float* y, size_t n) noexcept
    {
        const auto termsAt = [terms] (size_t at)
        {
            sections::TermsOf<Section, V> k;
            for (size_t f = 0; f < Section::Term::size; ++f)
                k[f] = load (terms[f].step + at);
            return k;
        };

        constexpr size_t group = groupOf<Section>;
        eachGroup<group> (y, n,
                          [&] (size_t j, V (&v)[group])
                          {
                              V before[group];
                              for (size_t i = 0; i < group; ++i)
                                  before[i] = v[i];

                              if (approximate != nullptr)
                                  shapeGroup<Section, Saturation::perStep, group> (termsAt, approximate, trace,
                                                                                   chainInputFor<Section> (x), j, v);
                              else
                                  shapeGroup<Section, Saturation::exact, group> (termsAt, nullptr, trace,
                                                                                 chainInputFor<Section> (x), j, v);

                              // A step whose amount is 0 leaves the sample as it was.
                              for (size_t i = 0; i < group; ++i)
                                  v[i] = xsimd::select (load (amount.step + j + i * width) > V (0.0f), v[i], before[i]);
                          });
    }

    template <class Section>
    static void termsSteps (const Lane& amount, Lane* terms, size_t n, lanes::LaneMemo& memo) noexcept
    {
        for (size_t j = 0; j < n; j += width)
        {
            const auto k = Section::termsFor (load (amount.step + j), memo);
            for (size_t f = 0; f < Section::Term::size; ++f)
                k[f].store_aligned (terms[f].step + j);
        }
    }

    template <class Section>
    static constexpr wide::SectionKernels kernelsOf() noexcept
    {
        return { &shape<Section, false>, &shape<Section, true>, &shapeSteps<Section>, &termsSteps<Section> };
    }

    template <class... Section>
    static constexpr std::array<wide::SectionKernels, sizeof...(Section)> inOrder (std::tuple<Section...>) noexcept
    {
        return { kernelsOf<Section>()... };
    }

    static constexpr wide::Kernels kernels() noexcept { return { inOrder (sections::ChainOrder {}) }; }
};
}   // namespace

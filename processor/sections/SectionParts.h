#pragma once

// What every section header declares, and the array types the chain and the kernels build from
// it. A section is a struct with:
//   id                          its row of the registry (processor/interface/SectionRegistry.h)
//   Memory, Trace, Term         enums naming the fields of its per-channel memory, of what its
//                               recursion leaves for the shaping at each step, and of the terms
//                               that depend only on its amount (each ending in `size`)
//   Coefficients, design (fs4)  its filters and followers at the oversampled rate
//   recurse (memory, k, y, x, trace)
//                               one step of its recursive part, on a float (one channel) or a
//                               two-channel register
//   termsFor (amount, memo)     its amount terms, on a float or a batch of steps
//   saturations, saturationInputs (terms, trace, y, in)
//                               the arguments of its tanh, which the caller evaluates
//   shape (terms, trace, y, x, saturated)
//                               the new running sample
// y is the running sample, x the chain input (after the input gain).

#include "processor/interface/SectionRegistry.h"
#include "processor/sections/Filters.h"
#include "processor/sections/Lanes.h"
#include "processor/sections/Tanh.h"

#include <array>

namespace sections
{
TOVREL_LANE_SCOPE_BEGIN
template <class Section, class R>
using MemoryOf = std::array<R, Section::Memory::size>;
template <class Section, class V>
using TraceOf = std::array<V, Section::Trace::size>;
template <class Section, class V>
using TermsOf = std::array<V, Section::Term::size>;
template <class Section, class V>
using SaturationsOf = std::array<V, Section::saturations>;
TOVREL_LANE_SCOPE_END
}   // namespace sections

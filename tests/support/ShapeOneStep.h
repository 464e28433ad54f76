#pragma once

#include "processor/sections/SectionParts.h"

namespace sections
{
// One step of a section through its scalar shaping with the exact tanh: the tanh arguments, the
// tanh, the output. The tests' step-by-step reference for the chain's tiles.
template <class Section, class V>
inline V shapeOneStep (const TermsOf<Section, V>& terms, const TraceOf<Section, V>& trace, V y, V x) noexcept
{
    SaturationsOf<Section, V> arguments {}, saturated {};
    Section::saturationInputs (terms, trace, y, arguments);
    for (size_t i = 0; i < Section::saturations; ++i)
        saturated[i] = exactTanh (arguments[i]);
    return Section::shape (terms, trace, y, x, saturated);
}
}   // namespace sections

/*
 * Turns cutoffs, time constants and filter designs into the float coefficients that follow and
 * biquadStep run on.
 */
#include "processor/sections/Filters.h"

#include "processor/dsp/DesignedFilter.h"

#include <cmath>

namespace sections
{
namespace
{
constexpr double twoPi = 6.283185307179586;
}

float onePoleForFrequency (double hertz, double rate)
{
    return (float) (1.0 - std::exp (-twoPi * hertz / rate));
}
float onePoleForTime (double seconds, double rate)
{
    // Zero seconds gives 1 - exp(-inf) = 1, so follow jumps straight to its input.
    return (float) (1.0 - std::exp (-1.0 / (rate * seconds)));
}

TOVREL_LANE_SCOPE_BEGIN

BiquadCoefficients BiquadCoefficients::of (const FilterDesign& design, double rate)
{
    const auto designed = coefficientsOf (design, rate);
    const float* c = designed->getRawCoefficients();
    // Copied by value in the order b0, b1, b2, a1, a2, while designed is still alive.
    return { c[0], c[1], c[2], c[3], c[4] };
}
TOVREL_LANE_SCOPE_END
}   // namespace sections

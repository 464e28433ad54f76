#pragma once

#include "processor/dsp/FilterDesign.h"
#include "processor/sections/LaneAbi.h"

// The sections' filters on any lane type: second-order sections and one-pole followers. Their
// state lives with the section's other memory, so a tight loop keeps it all in registers.
// Coefficients are designed in double at the oversampled rate and stored as float.
namespace sections
{
// 1 - exp(-2 pi f / rate) and 1 - exp(-1 / (seconds rate)); made at prepare, in the baseline files.
float onePoleForFrequency (double hertz, double rate);
float onePoleForTime (double seconds, double rate);

TOVREL_LANE_SCOPE_BEGIN

// A second-order section in transposed direct form II: the framework filter's processSample, in
// the same order.
struct BiquadCoefficients
{
    float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;

    // The design's coefficients at rate, as the framework computes and stores them.
    static BiquadCoefficients of (const FilterDesign& design, double rate);
};

template <class R>
inline R biquadStep (const BiquadCoefficients& k, R& s1, R& s2, R in) noexcept
{
    const R out = R (k.b0) * in + s1;
    s1 = R (k.b1) * in - R (k.a1) * out + s2;
    s2 = R (k.b2) * in - R (k.a2) * out;
    return out;
}

// A one-pole follower: the state moves towards value and is stored before it is used.
template <class R>
inline R follow (R& state, R value, float coefficient) noexcept
{
    state = state + (value - state) * R (coefficient);
    return state;
}
TOVREL_LANE_SCOPE_END
}   // namespace sections

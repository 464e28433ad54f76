/*
 * Turns cut-off frequencies and time constants into one-pole smoothing factors for the given rate.
 */
#include "processor/ChainCoefficients.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

float onePoleForFrequency (double hertz, double rate) { return (float) (1.0 - std::exp (-twoPi * hertz / rate)); }
// The factor is the share of the remaining distance covered per sample: 1.2 ms at 192000 Hz spans
// 230.4 samples and gives about 0.00433.
float onePoleForTime (double seconds, double rate) { return (float) (1.0 - std::exp (-1.0 / (rate * seconds))); }
} // namespace

ChainCoefficients ChainCoefficients::forOversampledRate (double fs4)
{
    ChainCoefficients c;
    c.bodyLowPass = onePoleForFrequency (135.0, fs4);
    c.attackFast = onePoleForTime (0.0012, fs4);
    c.densityTone = onePoleForFrequency (4100.0, fs4);
    c.attackLevel = onePoleForTime (0.015, fs4);
    c.attackSlow = onePoleForTime (0.035, fs4);
    return c;
}

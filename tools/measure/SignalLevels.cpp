/*
 * Computes peak, RMS and crest factor in double precision; an empty vector gives 0 for the first
 * two.
 */
#include "tools/measure/SignalLevels.h"

#include "tools/measure/HarmonicAnalysis.h"

#include <algorithm>
#include <cmath>

double peakOf (const std::vector<float>& samples)
{
    double peak = 0.0;
    for (float sample : samples)
        peak = std::max (peak, (double) std::abs (sample));
    return peak;
}

double rmsOf (const std::vector<float>& samples)
{
    if (samples.empty())
        return 0.0;
    double sum = 0.0;
    for (float sample : samples)
        sum += (double) sample * sample;
    return std::sqrt (sum / (double) samples.size());
}

double crestFactorDecibels (const std::vector<float>& samples)
{
    // A sine of peak 1 has an RMS of 0.707 and so gives about 3 dB; the floor keeps silence from
    // dividing by zero.
    return decibels (peakOf (samples) / std::max (rmsOf (samples), 1.0e-30));
}

#pragma once

#include <array>
#include <cstdint>

// Values the limiter engine derives from its ten parameters and its rate. Levels are linear gains.
struct LimiterCoefficients
{
    double gain0 = 0, gain1 = 0;           // per-channel input gains
    double limitThreshold = 0;             // level stage reduces above 2 x threshold (dB)
    double kneeCentre = 0;                 // reconstruction knee centre, 3 x threshold (dB)
    double reconRise = 0, levelRise = 0;   // detector rise per sample
    double limitScale = 0;                 // limitThreshold^0.98, so the 50:1 law meets 1 at the threshold
    double kneeLow = 0, kneeHigh = 0;      // knee centre -5 dB and +5 dB
    double halfMakeup = 0;                 // half the make-up of (ceiling - threshold) dB
    float ceiling = 0;
};

// Computes the coefficients from the parameters (already clamped) and a rate that passes the
// rate check (std::invalid_argument otherwise).
LimiterCoefficients computeLimiterCoefficients (const std::array<std::int32_t, 10>& parameters, double rate);

#pragma once

// The sections' one-pole follower coefficients, designed in double at the oversampled rate and
// stored as float.
struct ChainCoefficients
{
    float bodyLowPass = 0.0f;
    float attackFast = 0.0f;
    float attackSlow = 0.0f;
    float attackLevel = 0.0f;
    float densityTone = 0.0f;

    static ChainCoefficients forOversampledRate (double fs4);
};

#pragma once

#include "processor/ChainCoefficients.h"
#include "processor/ChannelState.h"
#include "processor/FilterDesign.h"
#include "processor/SectionTerms.h"

#include <algorithm>
#include <cmath>

// The five colouring sections as per-sample functions of (channel state, filters, coefficients,
// amount terms, sample), run at four times the host rate. The amount terms (SectionTerms.h) depend
// on the smoothed amount only, so the chain computes them once per oversampled step and shares them
// between the channels. Each section runs only while its amount is above 0.
//
// These functions are the exact scalar path: the chain's reference (SignalChain::processReference),
// which the wide path (WideSections.h) is held to by the tests.

//==============================================================================
// Tape: driven saturation with make-up and a partial return of the dry curve. No state.
inline float processTape (const TapeTerms& k, float y) noexcept
{
    return std::tanh (k.drive * y) * k.makeupOverDrive + (y - std::tanh (y)) * k.dryReturn;
}

//==============================================================================
// Body: mixes in a saturated low band and takes away part of the band around 410 Hz.
inline float processBody (ChannelState& state, BiquadFilter& bandPass, const ChainCoefficients& coefficients,
                          const BodyTerms& k, float x) noexcept
{
    follow (state.bodyLow, x, coefficients.bodyLowPass);
    const float band = bandPass.processSample (x);
    return x + k.lowMix * std::tanh (3.0f * state.bodyLow) - k.bandMix * band;
}

//==============================================================================
// Density: a boost largest for quiet samples, an emphasis above a 4.1 kHz low-pass, and a
// loudness compensation of -6.2 dB per unit of amount above 0.4.
inline float processDensity (ChannelState& state, const ChainCoefficients& coefficients,
                             const DensityTerms& k, float y) noexcept
{
    const float headroom = std::max (1.0f - std::abs (y), 0.0f);
    follow (state.densityTone, y, coefficients.densityTone);
    const float w = y + k.levelGain * y * headroom * headroom;
    const float p = clamp01 ((std::abs (w) - 0.27f) / 0.3f);
    return (w + k.toneGain * (w - state.densityTone)) * (1.0f + k.lift * p) * k.compensation;
}

//==============================================================================
// Sheen: a saturated copy of the content above 5.2 kHz and a band around 3.3 kHz, with the dry
// part lowered slightly.
inline float processSheen (BiquadFilter& highPass, BiquadFilter& bandPass, const SheenTerms& k, float y) noexcept
{
    const float high = highPass.processSample (y);
    const float band = bandPass.processSample (y);
    return std::tanh (1.4f * high) * k.excite + k.dry * y + k.band * band;
}

//==============================================================================
// Attack: a transient shaper comparing a fast and a slow envelope, with corrections that depend
// on the chain input's level. Its loudness compensation is on the chain's output gain.
// x is the chain input (after the input gain), y the running sample.
inline float processAttack (ChannelState& state, const ChainCoefficients& coefficients, const AttackTerms& k,
                            float x, float y) noexcept
{
    const float v = std::abs (y);
    follow (state.attackFast, v, coefficients.attackFast);
    follow (state.attackSlow, v, coefficients.attackSlow);
    const float onset = std::clamp ((state.attackFast - state.attackSlow) / (state.attackSlow + 0.04f), 0.0f, 1.2f);

    const float u = std::abs (x);
    const float r = clamp01 ((u - 0.42f) / 0.1f);
    const float q = clamp01 ((u - 0.435f) / 0.055f);

    // Level-history terms, from the level before this step's update.
    const float level = state.attackLevel;
    const float levelW = clamp01 ((0.068f - level) / 0.019f);
    const float levelY = clamp01 ((0.033f - level) / 0.02f);
    const float levelX = clamp01 ((level - 0.16f) / 0.055f);
    follow (state.attackLevel, u, coefficients.attackLevel);

    const float d1 = k.c * (1.65f * onset * (1.0f - k.b) + 0.016f);
    const float over = std::max (onset - 0.65f, 0.0f);
    const float d2 = k.d2Scale * over * over;
    const float d3 = (1.0f - 0.78f * k.s * q * levelW) * (k.d3Scale * r * std::min (2.0f * onset, 1.0f)) * ((1.0f - levelW) * k.b + k.z);
    const float d4 = k.d4Scale * levelY * clamp01 ((0.48f - u) / 0.045f) * clamp01 ((u - 0.3f) / 0.1f);
    const float g = d1 + d2 + d3 + d4;

    const float o = std::max (g - 0.55f, 0.0f);
    const float soft = (o / (o + 0.24f)) * k.softLimit * o;
    const float extra = k.extraScale * levelX * clamp01 ((u - 0.32f) / 0.12f);

    return y * (1.0f + g - soft + extra);
}

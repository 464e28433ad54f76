#pragma once

#include "processor/ChainCoefficients.h"
#include "processor/ChannelState.h"
#include "processor/FilterDesign.h"

#include <algorithm>
#include <cmath>

// The five colouring sections as per-sample functions of (channel state, filters, coefficients,
// amount terms, sample), run at four times the host rate. The amount terms depend on the smoothed
// amount only, so the chain computes them once per oversampled step and shares them between the
// channels. Each section runs only while its amount is above 0.

inline float clamp01 (float v) noexcept { return std::min (std::max (v, 0.0f), 1.0f); }

// One-pole follower: the state moves towards value and is stored before it is used.
inline void follow (float& state, float value, float coefficient) noexcept { state += (value - state) * coefficient; }

//==============================================================================
// Tape: driven saturation with make-up and a partial return of the dry curve. No state.
struct TapeTerms
{
    float drive;            // K = 1 + 0.85 t
    float makeupOverDrive;  // M / K, M = 1 + (0.68 - 0.14 t) t
    float dryReturn;        // 1 - t

    static TapeTerms forAmount (float t) noexcept;
};

inline float processTape (const TapeTerms& k, float y) noexcept
{
    return std::tanh (k.drive * y) * k.makeupOverDrive + (y - std::tanh (y)) * k.dryReturn;
}

//==============================================================================
// Body: mixes in a saturated low band and takes away part of the band around 410 Hz.
struct BodyTerms
{
    float lowMix;   // b (0.37 + 0.11 b)
    float bandMix;  // b (0.6 - 0.1 b)

    static BodyTerms forAmount (float b) noexcept;
};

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
struct DensityTerms
{
    float levelGain;     // s (1.33 + 0.43 n (1 - 0.8 q)) (1 - 0.44 over)
    float toneGain;      // s (0.12 + 0.58 n)
    float lift;          // 0.44 s n
    float compensation;  // 10^(0.05 (-6.2 over))

    static DensityTerms forAmount (float d) noexcept;
};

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
struct SheenTerms
{
    float excite;  // a (0.96 + 0.33 a - 0.48 e), e = max(a - 0.3, 0)
    float dry;     // 1 - 0.08 min(8 a, 1)
    float band;    // 0.43 a - 0.31 e

    static SheenTerms forAmount (float a) noexcept;
};

inline float processSheen (BiquadFilter& highPass, BiquadFilter& bandPass, const SheenTerms& k, float y) noexcept
{
    const float high = highPass.processSample (y);
    const float band = bandPass.processSample (y);
    return std::tanh (1.4f * high) * k.excite + k.dry * y + k.band * band;
}

//==============================================================================
// Attack: a transient shaper comparing a fast and a slow envelope, with corrections that depend
// on the chain input's level. Its loudness compensation is on the chain's output gain.
struct AttackTerms
{
    float c;
    float e;          // E = clamp01((c - 0.4) / 0.35), also used by the output gain
    float s;          // S = clamp01((c - 0.25) / 0.35)
    float z;          // Z = 1 - 0.42 clamp01((c - 0.22) / 0.53)
    float b;          // B = 0.45 (1 - Z)
    float softLimit;  // A2 = 0.82 E (0.25 + 0.75 E^3)
    float d3Scale;    // 2.2 c^3
    float d2Scale;    // 5 Z c^3
    float d4Scale;    // 0.65 c S
    float extraScale; // 0.7 c S (1 - E)

    static AttackTerms forAmount (float c) noexcept;
};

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

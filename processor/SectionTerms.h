#pragma once

#include <algorithm>

// The parts of each section's formula that depend only on its smoothed amount. The chain
// computes them once per oversampled step, or once per block while no ramp runs, and shares them
// between the channels. Plain C++ without the framework, so the wide kernels can read them too.

inline float clamp01 (float v) noexcept { return std::min (std::max (v, 0.0f), 1.0f); }

// One-pole follower: the state moves towards value and is stored before it is used.
inline void follow (float& state, float value, float coefficient) noexcept { state += (value - state) * coefficient; }

// Tape: driven saturation with make-up and a partial return of the dry curve. No state.
struct TapeTerms
{
    float drive;            // K = 1 + 0.85 t
    float makeupOverDrive;  // M / K, M = 1 + (0.68 - 0.14 t) t
    float dryReturn;        // 1 - t

    static TapeTerms forAmount (float t) noexcept;
};

// Body: mixes in a saturated low band and takes away part of the band around 410 Hz.
struct BodyTerms
{
    float lowMix;   // b (0.37 + 0.11 b)
    float bandMix;  // b (0.6 - 0.1 b)

    static BodyTerms forAmount (float b) noexcept;
};

// Density: a boost largest for quiet samples, an emphasis above a 4.1 kHz low-pass, and a
// loudness compensation of -6.2 dB per unit of amount above 0.4.
struct DensityTerms
{
    float levelGain;     // s (1.33 + 0.43 n (1 - 0.8 q)) (1 - 0.44 over)
    float toneGain;      // s (0.12 + 0.58 n)
    float lift;          // 0.44 s n
    float compensation;  // 10^(0.05 (-6.2 over))

    static DensityTerms forAmount (float d) noexcept;
    static float compensationFor (float d) noexcept;
};

// Sheen: a saturated copy of the content above 5.2 kHz and a band around 3.3 kHz, with the dry
// part lowered slightly.
struct SheenTerms
{
    float excite;  // a (0.96 + 0.33 a - 0.48 e), e = max(a - 0.3, 0)
    float dry;     // 1 - 0.08 min(8 a, 1)
    float band;    // 0.43 a - 0.31 e

    static SheenTerms forAmount (float a) noexcept;
};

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

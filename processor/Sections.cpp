/*
 * Turns each section's smoothed amount into the factors that its per-sample function reuses for
 * every sample while that amount holds. The functions keep no state, so equal amounts give equal
 * terms.
 */
#include "processor/Sections.h"

TapeTerms TapeTerms::forAmount (float t) noexcept
{
    const float drive = 1.0f + 0.85f * t;
    const float makeup = 1.0f + (0.68f - 0.14f * t) * t;
    return { drive, makeup / drive, 1.0f - t };
}

BodyTerms BodyTerms::forAmount (float b) noexcept
{
    return { b * (0.37f + 0.11f * b), b * (0.6f - 0.1f * b) };
}

DensityTerms DensityTerms::forAmount (float d) noexcept
{
    // This is d to the power 1.5, so d must not be negative; 0.25 gives 0.125.
    const float s = d * std::sqrt (d);
    const float n = clamp01 ((d - 0.36f) / 0.14f);
    const float q = clamp01 (4.0f * (d - 0.5f));
    const float over = std::max (d - 0.4f, 0.0f);

    DensityTerms k;
    k.levelGain = s * (1.33f + 0.43f * n * (1.0f - 0.8f * q)) * (1.0f - 0.44f * over);
    k.toneGain = s * (0.12f + 0.58f * n);
    k.lift = 0.44f * s * n;
    k.compensation = compensationFor (d);
    return k;
}

float DensityTerms::compensationFor (float d) noexcept
{
    // At or below 0.4 the power is 10^0, exactly 1.
    const float over = std::max (d - 0.4f, 0.0f);
    // At d = 1, over is 0.6 and the level -3.72 dB, a gain of about 0.65.
    return over > 0.0f ? std::pow (10.0f, 0.05f * (-6.2f * over)) : 1.0f;
}

SheenTerms SheenTerms::forAmount (float a) noexcept
{
    const float e = std::max (a - 0.3f, 0.0f);
    return { a * (0.96f + 0.33f * a - 0.48f * e),
             1.0f - 0.08f * std::min (8.0f * a, 1.0f),
             0.43f * a - 0.31f * e };
}

AttackTerms AttackTerms::forAmount (float c) noexcept
{
    AttackTerms k;
    k.c = c;
    k.e = clamp01 ((c - 0.4f) / 0.35f);
    k.s = clamp01 ((c - 0.25f) / 0.35f);
    k.z = 1.0f - 0.42f * clamp01 ((c - 0.22f) / 0.53f);
    // The later terms build on e, s and z, so those come first. From c = 0.75 up e is 1 and
    // extraScale is 0.
    k.b = 0.45f * (1.0f - k.z);
    k.softLimit = 0.82f * k.e * (0.25f + 0.75f * k.e * k.e * k.e);
    const float c3 = c * c * c;
    k.d3Scale = 2.2f * c3;
    k.d2Scale = k.z * 5.0f * c3;
    k.d4Scale = 0.65f * c * k.s;
    k.extraScale = 0.7f * c * k.s * (1.0f - k.e);
    return k;
}

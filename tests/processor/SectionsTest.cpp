// Each section's scalar step against its formula evaluated independently in double precision.
#include "processor/sections/ChainOrder.h"
#include "tests/processor/ProcessorHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// The sections run at four times 48 kHz. The reference coefficients and the sections under test
// must use the same rate, or their filters drift apart.
constexpr double fs4 = 4 * 48000.0;
constexpr double pi = 3.14159265358979323846;

const std::vector<double> amounts { 0.05, 0.25, 0.36, 0.45, 0.5, 0.62, 0.75, 1.0 };
// A short signal with quiet and loud samples of both signs, repeated so the state matters.
const std::vector<double> inputs { 0.0, 0.05, -0.2, 0.3, 0.45, -0.7, 0.9, 1.0, -1.3, 0.12, 0.5, -0.02 };
constexpr int repeats = 4;

double clamp01 (double v)
{
    return std::min (std::max (v, 0.0), 1.0);
}
// The share of the remaining distance a follower covers per step for a time constant in seconds:
// 0.0012 s is 230.4 steps, which gives about 0.0043.
double onePole (double seconds)
{
    return 1.0 - std::exp (-1.0 / (seconds * fs4));
}
// The same share for a corner frequency: 4100 Hz gives about 0.126.
double onePoleHz (double hz)
{
    return 1.0 - std::exp (-2.0 * pi * hz / fs4);
}

// A biquad in transposed direct form II with its closed-form coefficients, in double.
struct ReferenceBiquad
{
    // The factories below fill the five coefficients only, so the state s1 and s2 starts at zero.
    double b0, b1, b2, a1, a2, s1 = 0, s2 = 0;

    // Scaled so that the gain is 1 at f; the tangent makes the centre land on f despite the
    // bilinear transform's warping.
    static ReferenceBiquad bandPass (double f, double q)
    {
        const double n = 1.0 / std::tan (pi * f / fs4), g = 1.0 / (1.0 + n / q + n * n);
        return { g * n / q, 0.0, -g * n / q, 2 * g * (1 - n * n), g * (1 - n / q + n * n) };
    }
    // The numerator sums to zero, so a constant input is blocked, and the gain reaches 1 at half
    // the rate.
    static ReferenceBiquad highPass (double f, double q)
    {
        const double k = std::tan (pi * f / fs4), g = 1.0 / (1.0 + k / q + k * k);
        return { g, -2 * g, g, 2 * g * (k * k - 1), g * (1 - k / q + k * k) };
    }
    double process (double in)
    {
        const double out = b0 * in + s1;
        // s1 needs the s2 of the previous step, so it must be updated first.
        s1 = b1 * in - a1 * out + s2;
        s2 = b2 * in - a2 * out;
        return out;
    }
};

// A section designed for fs4 with its memory at zero. A new object is the way these tests start
// from a clear state.
template <class Section>
struct OneSection : harness::OneSection<Section>
{
    OneSection() : harness::OneSection<Section> (fs4) {}
};

using sections::Attack, sections::Body, sections::Density, sections::Sheen, sections::Tape;

void expectClose (double actual, double expected, const char* what, double amount, int step)
{
    // The tolerance is absolute for expected values up to 1 and relative above: 2e-5 at 0.01, but
    // 6e-5 at 3.
    EXPECT_NEAR (actual, expected, 2e-5 * std::max (1.0, std::abs (expected)))
        << what << " at amount " << amount << ", step " << step;
}

// At t = 0 both k and m are 1 and the tanh terms cancel, leaving y. At t = 1 the second term
// vanishes, leaving tanh(1.85 y) * 1.54 / 1.85.
double referenceTape (double t, double y)
{
    const double k = 1 + 0.85 * t, m = 1 + (0.68 - 0.14 * t) * t;
    return std::tanh (k * y) * m / k + (y - std::tanh (y)) * (1 - t);
}

double referenceDensity (double d, double y, double& tone)
{
    // The headroom, 0 from full scale up, which makes w equal to y there.
    const double h = std::max (1 - std::abs (y), 0.0);
    // The follower moves before it is used, so w is compared with a tone that already includes
    // this sample.
    tone += (y - tone) * onePoleHz (4100);
    const double s = d * std::sqrt (d), n = clamp01 ((d - 0.36) / 0.14), q = clamp01 (4 * (d - 0.5));
    const double over = std::max (d - 0.4, 0.0);
    const double w = y + s * (1.33 + 0.43 * n * (1 - 0.8 * q)) * (1 - 0.44 * over) * y * h * h;
    const double p = clamp01 ((std::abs (w) - 0.27) / 0.3);
    // Up to d = 0.4 this is 1; at d = 1 it is -3.72 dB, a factor of about 0.65.
    const double compensation = std::pow (10.0, 0.05 * (-6.2 * over));
    return (w + s * (0.12 + 0.58 * n) * (w - tone)) * (1 + 0.44 * s * n * p) * compensation;
}

struct ReferenceAttackState
{
    // fast and slow follow the running sample's magnitude, level that of the chain input.
    double fast = 0, slow = 0, level = 0;
};

double referenceAttack (double c, double x, double y, ReferenceAttackState& st)
{
    const double v = std::abs (y);
    st.fast += (v - st.fast) * onePole (0.0012);
    st.slow += (v - st.slow) * onePole (0.035);
    // The onset measure: with fast at 0.5 and slow at 0.1 it is 0.4 / 0.14, clamped to 1.2. The
    // 0.04 keeps the division defined in silence.
    const double m = std::clamp ((st.fast - st.slow) / (st.slow + 0.04), 0.0, 1.2);
    const double u = std::abs (x);
    const double r = clamp01 ((u - 0.42) / 0.1), q = clamp01 ((u - 0.435) / 0.055);
    const double e = clamp01 ((c - 0.4) / 0.35), s = clamp01 ((c - 0.25) / 0.35);
    const double z = 1 - 0.42 * clamp01 ((c - 0.22) / 0.53), b = 0.45 * (1 - z);
    const double a2 = 0.82 * e * (0.25 + 0.75 * e * e * e);
    // The level is read before its update below, while fast and slow are used after theirs. Moving
    // either update shifts the expected gain by one step.
    const double l = st.level;
    // w is 1 up to a level of 0.049 and 0 from 0.068; yy is 1 up to 0.013 and 0 from 0.033; xx
    // rises from 0 at 0.16 to 1 at 0.215.
    const double w = clamp01 ((0.068 - l) / 0.019), yy = clamp01 ((0.033 - l) / 0.02),
                 xx = clamp01 ((l - 0.16) / 0.055);
    st.level += (u - st.level) * onePole (0.015);
    const double d1 = c * (1.65 * m * (1 - b) + 0.016);
    const double d2 = z * 5 * c * c * c * std::pow (std::max (m - 0.65, 0.0), 2);
    const double d3 = (1 - 0.78 * s * q * w) * (2.2 * c * c * c * r * std::min (2 * m, 1.0)) * ((1 - w) * b + z);
    const double d4 = 0.65 * c * s * yy * clamp01 ((0.48 - u) / 0.045) * clamp01 ((u - 0.3) / 0.1);
    const double g = d1 + d2 + d3 + d4;
    // Only gain beyond 0.55 is softened. With g = 1.03 and c = 1, o is 0.48 and a2 is 0.82, so
    // about 0.26 is taken off.
    const double o = std::max (g - 0.55, 0.0);
    const double soft = (o / (o + 0.24)) * a2 * o;
    const double extra = 0.7 * c * s * (1 - e) * xx * clamp01 ((u - 0.32) / 0.12);
    return y * (1 + g - soft + extra);
}
}   // namespace

TEST (Sections, TapeMatchesItsFormula)
{
    for (double t : amounts)
        for (double y : inputs)
            expectClose (OneSection<Tape>().step (t, y), referenceTape (t, y), "Tape", t, 0);
}

TEST (Sections, TapeAtFullAmountOnFullScale)
{
    // The formula at t = 1 and y = 1 written out as numbers, held to a tighter tolerance than
    // expectClose allows.
    EXPECT_NEAR (OneSection<Tape>().step (1.0, 1.0), std::tanh (1.85) * 1.54 / 1.85, 1e-6);
}

TEST (Sections, BodyMatchesItsFormula)
{
    for (double b : amounts)
    {
        // Section and reference both start afresh for each amount and then keep their state
        // through all 48 steps, so an error in a recursion can build up and show.
        OneSection<Body> body;
        auto reference = ReferenceBiquad::bandPass (410, 1.35);
        double low = 0;

        for (int step = 0; step < repeats * (int) inputs.size(); ++step)
        {
            const double x = inputs[(size_t) step % inputs.size()];
            low += (x - low) * onePoleHz (135);
            const double expected = x
                + b * ((0.37 + 0.11 * b) * std::tanh (3 * low) - (0.6 - 0.1 * b) * reference.process (x));
            expectClose (body.step (b, x), expected, "Body", b, step);
        }
    }
}

TEST (Sections, DensityMatchesItsFormula)
{
    for (double d : amounts)
    {
        OneSection<Density> density;
        double tone = 0;

        for (int step = 0; step < repeats * (int) inputs.size(); ++step)
        {
            const double y = inputs[(size_t) step % inputs.size()];
            expectClose (density.step (d, y), referenceDensity (d, y, tone), "Density", d, step);
        }
    }
}

TEST (Sections, DensityAtOrAboveFullScaleSkipsOnlyTheLevelTerm)
{
    // With no headroom w = y; tone emphasis, the p term and the compensation still apply.
    for (double d : { 0.3, 0.6, 1.0 })
        for (double y : { 1.0, -1.0, 1.5, -3.0 })
        {
            // The section is new for every value, so its tone has made one step from zero.
            const double tone = y * onePoleHz (4100);
            const double s = d * std::sqrt (d), n = clamp01 ((d - 0.36) / 0.14);
            const double p = clamp01 ((std::abs (y) - 0.27) / 0.3);
            const double compensation = std::pow (10.0, 0.05 * (-6.2 * std::max (d - 0.4, 0.0)));
            const double expected = (y + s * (0.12 + 0.58 * n) * (y - tone)) * (1 + 0.44 * s * n * p) * compensation;
            expectClose (OneSection<Density>().step (d, y), expected, "Density without headroom", d, 0);
        }
}

TEST (Sections, SheenMatchesItsFormula)
{
    for (double a : amounts)
    {
        OneSection<Sheen> sheen;
        auto referenceHigh = ReferenceBiquad::highPass (5200, 1.0 / std::sqrt (2.0));
        auto referenceBand = ReferenceBiquad::bandPass (3300, 0.85);

        for (int step = 0; step < repeats * (int) inputs.size(); ++step)
        {
            const double y = inputs[(size_t) step % inputs.size()];
            const double hp = referenceHigh.process (y), bp = referenceBand.process (y);
            // This term bends the amount curves from 0.3 up. The factor on y below stops falling
            // at a = 0.125, where it reaches 0.92.
            const double e = std::max (a - 0.3, 0.0);
            const double expected = std::tanh (1.4 * hp) * a * (0.96 + 0.33 * a - 0.48 * e)
                + (1 - 0.08 * std::min (8 * a, 1.0)) * y + (0.43 * a - 0.31 * e) * bp;
            expectClose (sheen.step (a, y), expected, "Sheen", a, step);
        }
    }
}

TEST (Sections, AttackMatchesItsFormula)
{
    // The running sample differs from the chain input, as it does after the other sections; the
    // signal has onsets, levels around the R, Q, W, Y and X thresholds, and silence.
    const std::vector<double> chainInputs { 0.0, 0.02, 0.03, 0.9, 0.95, 0.44, 0.46,
                                            0.4, 0.35, 0.31, 0.2, 0.05, 0.0,  -0.6 };
    for (double c : amounts)
    {
        OneSection<Attack> attack;
        ReferenceAttackState reference;

        for (int step = 0; step < 40 * (int) chainInputs.size(); ++step)
        {
            // Each value is held for 20 steps, and the 560 steps go through the list twice, the
            // second time with envelopes already charged.
            const double x = chainInputs[(size_t) (step / 20) % chainInputs.size()];
            const double y = 0.8 * x + 0.01;
            const double expected = referenceAttack (c, x, y, reference);
            // The section takes the running sample before the chain input, the reference the other
            // way round.
            expectClose (attack.step (c, y, x), expected, "Attack", c, step);
        }
    }
}

TEST (Sections, AttackSettledOnAConstantInput)
{
    // Settled envelopes give no onset (M = 0): the gain is 1 + 0.016 c plus the level terms.
    // Single-precision followers stall where their step falls below half an ulp, about 1e-4 short
    // of the level for the 35 ms one, which leaves M at up to 3e-4 and the gain within 1e-3.
    for (double c : { 0.2, 0.5, 0.7, 1.0 })
        for (double u : { 0.1, 0.35, 0.45 })
        {
            OneSection<Attack> attack;
            float gain = 0.0f;
            // The two-argument step uses u as both running sample and chain input. 300000 steps
            // are about 1.56 s, some 44 times the slowest time constant of 35 ms.
            for (int step = 0; step < 300000; ++step)
                gain = attack.step (c, u) / (float) u;

            const double e = clamp01 ((c - 0.4) / 0.35), s = clamp01 ((c - 0.25) / 0.35);
            const double levelX = clamp01 ((u - 0.16) / 0.055);   // the level has settled at u
            // For c = 0.5 and u = 0.35 this is about 0.045, so a gain near 1.053 is expected; for
            // u = 0.1 it is 0.
            const double extra = 0.7 * c * s * (1 - e) * levelX * clamp01 ((u - 0.32) / 0.12);
            EXPECT_NEAR (gain, 1.0 + 0.016 * c + extra, 1e-3) << "c " << c << ", u " << u;
        }
}

TEST (Sections, IdentityAtAmountZero)
{
    for (double y : inputs)
    {
        // The step converts its arguments to float, so the result is compared with the rounded
        // sample, not with the double.
        const float sample = (float) y;

        // Tape's formula subtracts tanh(y) and adds it back, which can round in single precision;
        // the others must return the sample exactly.
        EXPECT_NEAR (OneSection<Tape>().step (0.0, y), sample, 2e-7) << y;
        EXPECT_EQ (OneSection<Body>().step (0.0, y), sample) << y;
        EXPECT_EQ (OneSection<Density>().step (0.0, y), sample) << y;
        EXPECT_EQ (OneSection<Sheen>().step (0.0, y), sample) << y;
        EXPECT_EQ (OneSection<Attack>().step (0.0, y), sample) << y;
    }
}

TEST (Sections, SilenceInSilenceOut)
{
    for (double amount : amounts)
    {
        OneSection<Tape> tape;
        OneSection<Body> body;
        OneSection<Density> density;
        OneSection<Sheen> sheen;
        OneSection<Attack> attack;

        for (int step = 0; step < 100; ++step)
        {
            // Exact comparison: no section may add an offset or noise of its own, at any of the
            // amounts, though -0.0 would pass as equal.
            EXPECT_EQ (tape.step (amount, 0.0), 0.0f);
            EXPECT_EQ (body.step (amount, 0.0), 0.0f);
            EXPECT_EQ (density.step (amount, 0.0), 0.0f);
            EXPECT_EQ (sheen.step (amount, 0.0), 0.0f);
            EXPECT_EQ (attack.step (amount, 0.0), 0.0f);
        }
    }
}

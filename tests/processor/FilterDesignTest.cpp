// The filter and one-pole designs against their closed forms, evaluated in double.
#include "processor/display/AnalysisFilters.h"
#include "processor/sections/ChainOrder.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double hostRates[] = { 44100.0, 48000.0, 96000.0 };

using Biquad = std::array<double, 5>;   // b0, b1, b2, a1, a2 with a0 = 1

// Bilinear transform of a band-pass with gain 1 at its centre. The tangent bends f beforehand so
// that the centre lands exactly on f. With f = rate / 4 and q = 1, n is 1 and g is 1/3, which
// gives b0 = 1/3, a1 = 0 and a2 = 1/3. f must lie between 0 and rate / 2.
Biquad bandPass (double f, double q, double rate)
{
    const double n = 1.0 / std::tan (pi * f / rate), g = 1.0 / (1.0 + n / q + n * n);
    return { g * n / q, 0.0, -g * n / q, 2 * g * (1 - n * n), g * (1 - n / q + n * n) };
}

// Written with k = tan, the inverse of the n used by the other two. The numerator g, -2g, g sums
// to 0, so DC is blocked, and the gain at half the rate is 1.
Biquad highPass (double f, double q, double rate)
{
    const double k = std::tan (pi * f / rate), g = 1.0 / (1.0 + k / q + k * k);
    return { g, -2 * g, g, 2 * g * (k * k - 1), g * (1 - k / q + k * k) };
}

Biquad lowPass (double f, double q, double rate)
{
    const double n = 1.0 / std::tan (pi * f / rate), g = 1.0 / (1.0 + n / q + n * n);
    return { g, 2 * g, g, 2 * g * (1 - n * n), g * (1 - n / q + n * n) };
}

void expectCoefficients (const std::array<float, 5>& actual, const Biquad& expected, const std::string& what)
{
    // The tolerance is absolute up to a magnitude of 1 and relative above it, so an a1 near -2 is
    // allowed about 4e-5.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (actual[i], expected[i], 2e-5 * std::max (1.0, std::abs (expected[i])))
            << what << ", coefficient " << i;
}

void expectDesign (const BiquadFilter& filter, const Biquad& expected, const std::string& what)
{
    const auto& actual = filter.coefficients->coefficients;
    // A first-order design would hold fewer values; ASSERT leaves this helper before they are read
    // out of range.
    ASSERT_EQ (actual.size(), 5) << what;
    expectCoefficients ({ actual[0], actual[1], actual[2], actual[3], actual[4] }, expected, what);
}

void expectDesign (const sections::BiquadCoefficients& k, const Biquad& expected, const std::string& what)
{
    expectCoefficients ({ k.b0, k.b1, k.b2, k.a1, k.a2 }, expected, what);
}
}   // namespace

TEST (FilterDesign, ChainFiltersAtFourTimesTheRate)
{
    for (double fs : hostRates)
    {
        // Coefficients depend only on f / rate. Designed for fs but run at 4 * fs, the 410 Hz
        // band-pass would sit at 1640 Hz.
        const double fs4 = 4 * fs;
        const auto where = " at " + std::to_string (fs);
        expectDesign (sections::Body::design (fs4).bandPass, bandPass (410, 1.35, fs4), "Body band-pass" + where);
        expectDesign (sections::Sheen::design (fs4).highPass, highPass (5200, 1 / std::sqrt (2.0), fs4),
                      "Sheen high-pass" + where);
        expectDesign (sections::Sheen::design (fs4).bandPass, bandPass (3300, 0.85, fs4), "Sheen band-pass" + where);
    }
}

TEST (FilterDesign, AnalysisFiltersAtTheHostRate)
{
    // The section Qs of a fourth-order Butterworth filter, 1 / (2 cos 22.5°) and 1 / (2 cos
    // 67.5°).
    const double q1 = 0.5411961, q2 = 1.306563;
    for (double fs : { 8000.0, 44100.0, 48000.0, 96000.0 })
    {
        const auto where = " at " + std::to_string (fs);
        // At 8000 Hz a 4000 Hz corner would fall on half the rate, where the tangent has its pole;
        // the cap gives 3200. The other rates keep 4000.
        const double corner = std::min (0.4 * fs, 4000.0);
        AnalysisFilters filters;
        filters.design (fs);
        expectDesign (filters.high1, highPass (corner, q1, fs), "high 1" + where);
        expectDesign (filters.high2, highPass (corner, q2, fs), "high 2" + where);
        expectDesign (filters.low1, lowPass (180, q1, fs), "low 1" + where);
        expectDesign (filters.low2, lowPass (180, q2, fs), "low 2" + where);
        expectDesign (filters.mid, bandPass (1700, 1.1, fs), "mid" + where);
    }
}

// Cutoffs use 1 - exp (-2 pi f / rate), times 1 - exp (-1 / (seconds * rate)). At 192 kHz, 1.2 ms
// is 230.4 samples and gives about 0.0043. EXPECT_FLOAT_EQ allows 4 ULPs, while subtracting from 1
// in float could miss by tens.
TEST (FilterDesign, OnePoleCoefficients)
{
    for (double fs : hostRates)
    {
        const double fs4 = 4 * fs;
        const auto attack = sections::Attack::design (fs4);
        EXPECT_FLOAT_EQ (sections::Body::design (fs4).lowPass, (float) (1 - std::exp (-2 * pi * 135 / fs4))) << fs;
        EXPECT_FLOAT_EQ (sections::Density::design (fs4).tone, (float) (1 - std::exp (-2 * pi * 4100 / fs4))) << fs;
        EXPECT_FLOAT_EQ (attack.fast, (float) (1 - std::exp (-1 / (0.0012 * fs4)))) << fs;
        EXPECT_FLOAT_EQ (attack.slow, (float) (1 - std::exp (-1 / (0.035 * fs4)))) << fs;
        EXPECT_FLOAT_EQ (attack.level, (float) (1 - std::exp (-1 / (0.015 * fs4)))) << fs;
    }
}

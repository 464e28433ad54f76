/*
 * Turns the limiter's integer settings and the rate into linear gains and detector rises, keeping
 * no state between calls. Levels arrive in hundredths of a dB, hence the factor 0.0005 (1 / 2000)
 * in the exponents.
 */
#include "limiter/LimiterCoefficients.h"

#include "limiter/RateCheck.h"

#include <cmath>

namespace
{
// Rise-time law: 10^(-301.0301 / (1000^(k x p2 x 0.00482143) x 0.5 x fs)), with k = 4 for the
// reconstruction detector and 1 for the level detector, scaled by 0.025.
constexpr double riseLevel = -301.0301;
constexpr double riseSettingScale = 0.00482143;
constexpr double riseFactor = 0.025;

double rise (double settingExponent, double fs)
{
    // The bracket stays between 0 and 1, so a rise never exceeds 0.025; a larger setting makes the
    // detector slower to climb.
    return (1.0 - std::pow (10.0, riseLevel / (std::pow (1000.0, settingExponent) * 0.5 * fs))) * riseFactor;
}

double dbToGain (double db)
{
    return std::pow (10.0, db * 0.05);
}
}   // namespace

LimiterCoefficients computeLimiterCoefficients (const std::array<std::int32_t, 10>& p, double rate)
{
    const double fs = checkedReconstructionRate (rate);
    const double threshold = p[0];
    const double release = p[2];
    const double ceiling = p[6];

    LimiterCoefficients c;
    c.gain0 = std::pow (10.0, p[3] * 0.0005);
    c.gain1 = std::pow (10.0, p[4] * 0.0005);
    c.limitThreshold = std::pow (10.0, 2.0 * threshold * 0.0005);
    c.kneeCentre = std::pow (10.0, 3.0 * threshold * 0.0005);
    c.reconRise = rise (4.0 * release * riseSettingScale, fs);
    c.levelRise = rise (release * riseSettingScale, fs);
    c.limitScale = std::pow (c.limitThreshold, 0.98);
    const double kneeCentreDb = 20.0 * std::log10 (c.kneeCentre);
    c.kneeLow = dbToGain (kneeCentreDb - 5.0);
    c.kneeHigh = dbToGain (kneeCentreDb + 5.0);
    // Threshold -200 and ceiling 0 ask for 2 dB; 0.025 is 1 / 40, so this is 10^0.05, or 1 dB, and
    // the engine applies it twice.
    c.halfMakeup = std::pow (10.0, (ceiling * 0.01 - threshold * 0.01) * 0.025);
    c.ceiling = static_cast<float> (std::pow (10.0, ceiling * 0.0005));
    return c;
}

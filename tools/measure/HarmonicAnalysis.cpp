#include "tools/measure/HarmonicAnalysis.h"

#include <algorithm>
#include <cmath>

namespace
{
std::vector<bool> harmonicMask (int fundamentalBin, int nyquistBin)
{
    std::vector<bool> isHarmonic ((size_t) nyquistBin + 1, false);
    for (int bin = fundamentalBin; bin < nyquistBin; bin += fundamentalBin)
        isHarmonic[(size_t) bin] = true;
    return isHarmonic;
}
} // namespace

double decibels (double ratio)
{
    return 20.0 * std::log10 (std::max (ratio, 1.0e-20));
}

namespace
{
// Where the harmonic of that order lands once the sample rate has folded it back.
int foldedBin (int order, int fundamentalBin, int windowLength)
{
    const auto bin = (int) ((long long) order * fundamentalBin % windowLength);
    return std::min (bin, windowLength - bin);
}
} // namespace

HarmonicFigures analyseHarmonics (const Spectrum& spectrum, int fundamentalBin, AnalysisBand band)
{
    HarmonicFigures figures;
    figures.fundamentalBin = fundamentalBin;
    figures.fundamental = spectrum.amplitude (fundamentalBin);

    const int nyquist = spectrum.nyquistBin();
    const auto isHarmonic = harmonicMask (fundamentalBin, nyquist);
    double harmonicPower = 0.0;
    double otherPower = 0.0;

    for (int bin = 1; bin < nyquist; ++bin)
    {
        const double amplitude = spectrum.amplitude (bin);
        const bool inBand = bin >= band.lowestBin && bin <= band.highestBin;
        if (bin == fundamentalBin)
            continue;
        if (isHarmonic[(size_t) bin])
        {
            figures.harmonicBins.push_back (bin);
            figures.harmonics.push_back (amplitude);
        }
        if (! inBand)
            continue;
        otherPower += amplitude * amplitude;
        if (isHarmonic[(size_t) bin])
            harmonicPower += amplitude * amplitude;
    }

    for (int order = 2; order <= highestAliasOrder; ++order)
    {
        const int bin = foldedBin (order, fundamentalBin, spectrum.windowLength());
        const bool folded = (long long) order * fundamentalBin >= nyquist;
        const bool inBand = bin >= band.lowestBin && bin <= band.highestBin;
        if (folded && inBand && ! isHarmonic[(size_t) bin] && spectrum.amplitude (bin) > figures.worstAlias)
        {
            figures.worstAlias = spectrum.amplitude (bin);
            figures.worstAliasBin = bin;
            figures.worstAliasOrder = order;
        }
    }

    const double reference = std::max (figures.fundamental, 1.0e-30);
    figures.thd = std::sqrt (harmonicPower) / reference;
    figures.thdPlusNoise = std::sqrt (otherPower) / reference;
    figures.worstAlias /= reference;
    return figures;
}

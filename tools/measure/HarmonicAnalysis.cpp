/*
 * Turns the spectrum of a steady sine into harmonic levels, distortion ratios and the strongest
 * folded harmonic. analyseHarmonics fills one HarmonicFigures in steps: the harmonics are listed
 * from the whole spectrum, while the alias search and the power sums keep to the band. Distortion
 * and alias figures are divided by the fundamental at the end, whereas the listed harmonics stay
 * absolute amplitudes.
 */
#include "tools/measure/HarmonicAnalysis.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
bool inside (const AnalysisBand& band, int bin)
{
    return bin >= band.lowestBin && bin <= band.highestBin;
}

bool isHarmonicBin (int bin, int fundamentalBin, int nyquistBin)
{
    return bin < nyquistBin && bin % fundamentalBin == 0;
}

// Where the harmonic of that order lands once the sample rate has folded it back.
int foldedBin (int order, int fundamentalBin, int windowLength)
{
    // With a window of 1000 and a fundamental on bin 101, order 7 gives 707 and folds to 293,
    // while order 12 gives 1212 and wraps to 212. The long long keeps the product from overflowing
    // int.
    const auto bin = (int) ((long long) order * fundamentalBin % windowLength);
    return std::min (bin, windowLength - bin);
}

void collectHarmonics (const Spectrum& spectrum, HarmonicFigures& figures)
{
    for (int bin = 2 * figures.fundamentalBin; bin < spectrum.nyquistBin(); bin += figures.fundamentalBin)
    {
        figures.harmonicBins.push_back (bin);
        figures.harmonics.push_back (spectrum.amplitude (bin));
    }
}

// Power in the band, of the harmonics and of everything but the fundamental.
std::pair<double, double> bandPowers (const Spectrum& spectrum, const HarmonicFigures& figures,
                                      const AnalysisBand& band)
{
    double harmonicPower = 0.0, otherPower = 0.0;
    // Bin 0, the constant offset, and the Nyquist bin are left out whatever the band says.
    for (int bin = std::max (band.lowestBin, 1); bin <= std::min (band.highestBin, spectrum.nyquistBin() - 1); ++bin)
    {
        if (bin == figures.fundamentalBin)
            continue;
        const double power = spectrum.amplitude (bin) * spectrum.amplitude (bin);
        otherPower += power;
        if (isHarmonicBin (bin, figures.fundamentalBin, spectrum.nyquistBin()))
            harmonicPower += power;
    }
    return { harmonicPower, otherPower };
}

void findWorstAlias (const Spectrum& spectrum, const AnalysisBand& band, HarmonicFigures& figures)
{
    const int fundamental = figures.fundamentalBin;
    for (int order = 2; order <= highestAliasOrder; ++order)
    {
        const bool folded = (long long) order * fundamental >= spectrum.nyquistBin();
        const int bin = foldedBin (order, fundamental, spectrum.windowLength());
        // A product that folds onto a true harmonic's bin cannot be told from it, so it is
        // skipped; bin 0 counts as harmonic here too.
        if (! folded || ! inside (band, bin) || isHarmonicBin (bin, fundamental, spectrum.nyquistBin()))
            continue;
        // Strictly greater, so the lowest order wins a tie; if nothing qualifies, bin and order
        // stay 0.
        if (spectrum.amplitude (bin) > figures.worstAlias)
        {
            figures.worstAlias = spectrum.amplitude (bin);
            figures.worstAliasBin = bin;
            figures.worstAliasOrder = order;
        }
    }
}
}   // namespace

double decibels (double ratio)
{
    // The floor turns a ratio of 0 into -400 dB instead of minus infinity.
    return 20.0 * std::log10 (std::max (ratio, 1.0e-20));
}

HarmonicFigures analyseHarmonics (const Spectrum& spectrum, int fundamentalBin, AnalysisBand band)
{
    HarmonicFigures figures;
    figures.fundamentalBin = fundamentalBin;
    figures.fundamental = spectrum.amplitude (fundamentalBin);
    collectHarmonics (spectrum, figures);
    findWorstAlias (spectrum, band, figures);

    const auto [harmonicPower, otherPower] = bandPowers (spectrum, figures, band);
    const double reference = std::max (figures.fundamental, 1.0e-30);
    figures.thd = std::sqrt (harmonicPower) / reference;
    figures.thdPlusNoise = std::sqrt (otherPower) / reference;
    figures.worstAlias /= reference;
    return figures;
}

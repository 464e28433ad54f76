/*
 * Measures how a product changes sound by running test signals through runProduct and comparing
 * the result with the input. Sine measurements go through measureSine, which cuts out the analysed
 * window, takes its spectrum and derives the harmonic figures. The others compare levels of the
 * samples themselves.
 */
#include "tools/measure/SoundMeasurements.h"

#include "tools/measure/SignalLevels.h"
#include "tools/measure/TestSignals.h"

#include <cmath>

int lowSineBin()
{
    return oddBinNear (100.0);
}
int kiloHertzSineBin()
{
    return oddBinNear (1000.0);
}
// A sixth of the sample rate (8 kHz at 48 kHz) puts the third harmonic exactly on the Nyquist
// frequency; the odd bin just below keeps it under.
int highSineBin()
{
    // The largest bin whose triple stays below Nyquist: a length of 1024 would give 511 / 3 = 170,
    // which is even, so 169, with its third harmonic on 507, under 512.
    const int bin = (analysisLength / 2 - 1) / 3;
    return bin % 2 == 1 ? bin : bin - 1;
}

AnalysisBand audibleBand()
{
    // Rounded inwards, so that both edge bins lie within 20 Hz to 20 kHz.
    return { (int) std::ceil (20.0 / binFrequency (1)), (int) std::floor (20000.0 / binFrequency (1)) };
}

SineResponse measureSine (const ProductSetting& setting, int bin, double peakDecibels)
{
    auto window = analysedWindow (runProduct (setting, coherentSine (bin, peakDecibels)));
    Spectrum spectrum (window);
    auto figures = analyseHarmonics (spectrum, bin, audibleBand());
    // Must be taken before window is moved into the result.
    const double peak = peakOf (window);
    return { std::move (window), std::move (spectrum), std::move (figures), peak };
}

double lowLevelGainDecibels (const ProductSetting& setting, double frequency)
{
    const int bin = oddBinNear (frequency);
    const auto response = measureSine (setting, bin, lowLevelDecibels);
    return decibels (response.figures.fundamental / gainOfDecibels (lowLevelDecibels));
}

double crestFactorChangeDecibels (const ProductSetting& setting, const std::vector<float>& signal)
{
    // Negative when peaks are flattened relative to the average: 12 dB in and 9 dB out give -3 dB.
    return crestFactorDecibels (runProduct (setting, signal)) - crestFactorDecibels (signal);
}

double differenceFromInputDecibels (const ProductSetting& setting, const std::vector<float>& signal)
{
    // Subtracting sample by sample works because runProduct takes the latency out; otherwise the
    // delay itself would count as difference.
    const auto output = runProduct (setting, signal);
    std::vector<float> difference (signal.size());
    for (size_t i = 0; i < signal.size(); ++i)
        difference[i] = output[i] - signal[i];
    return decibels (rmsOf (difference) / rmsOf (signal));
}

namespace
{
double gainOverDecibels (const std::vector<float>& input, const std::vector<float>& output, size_t start, size_t end)
{
    const std::vector<float> in (input.begin() + (std::ptrdiff_t) start, input.begin() + (std::ptrdiff_t) end);
    const std::vector<float> out (output.begin() + (std::ptrdiff_t) start, output.begin() + (std::ptrdiff_t) end);
    return decibels (rmsOf (out) / rmsOf (in));
}
}   // namespace

double onsetEmphasisDecibels (const ProductSetting& setting, const std::vector<float>& hit, double onsetSeconds,
                              double tailStartSeconds)
{
    const auto output = runProduct (setting, hit);
    const auto onsetEnd = (size_t) (onsetSeconds * measureRate);
    const auto tailStart = (size_t) (tailStartSeconds * measureRate);
    // Positive when the start of the hit gains more than its tail: +2 dB against -1 dB gives 3 dB.
    return gainOverDecibels (hit, output, 0, onsetEnd) - gainOverDecibels (hit, output, tailStart, hit.size());
}

#pragma once

#include "tools/measure/HarmonicAnalysis.h"
#include "tools/measure/ProductRun.h"
#include "tools/measure/Spectrum.h"

#include <vector>

// The measurements that both the measure program and the tests take, so a plot and a test of the
// same property cannot disagree.

// The sine bins the measurements use.
int lowSineBin();         // about 100 Hz: the transfer curves
int kiloHertzSineBin();   // about 1 kHz: harmonics and THD
int highSineBin();        // just under 8 kHz: aliasing (its third harmonic stays below the Nyquist
                          // frequency, every higher one lies above it and can only come back folded)

// 20 Hz to 20 kHz: where the distortion and alias figures are counted.
AnalysisBand audibleBand();

constexpr double lowLevelDecibels = -30.0;   // where the tone measurements sit

// A steady sine through a product: its settled output window, that window's spectrum and figures.
struct SineResponse
{
    std::vector<float> window;
    Spectrum spectrum;
    HarmonicFigures figures;
    double outputPeak;   // of the settled window, linear
};
SineResponse measureSine (const ProductSetting& setting, int bin, double peakDecibels);

// The gain, in dB, of a sine near that frequency at lowLevelDecibels.
double lowLevelGainDecibels (const ProductSetting& setting, double frequency);

// How much the product changes a signal's crest factor, in dB (positive: more peak over average).
double crestFactorChangeDecibels (const ProductSetting& setting, const std::vector<float>& signal);

// How much more the product raises a hit's onset (its first onsetSeconds) than its tail (from
// tailStartSeconds to the end), in dB: what a transient shaper is for.
double onsetEmphasisDecibels (const ProductSetting& setting, const std::vector<float>& hit, double onsetSeconds,
                              double tailStartSeconds);

// How far the product's output lies from its input, sample for sample: the RMS of the difference
// relative to the input's, in dB. A pure delay that the latency compensation removes gives a large
// negative figure.
double differenceFromInputDecibels (const ProductSetting& setting, const std::vector<float>& signal);

#pragma once

#include "tools/measure/Spectrum.h"

#include <vector>

// What a steady sine became: its harmonics below the Nyquist frequency, the distortion figures,
// and its largest alias product: a harmonic that lay above the Nyquist frequency and folded back
// onto a bin where no harmonic belongs.
//
// The figures count only what lies in the audible band (bins lowestBin to highestBin, 20 Hz to
// 20 kHz as usual for these figures): products folded to just below the Nyquist frequency, where
// the down-sampling filters' transition lies, show in the spectrum but not in the figures.
struct HarmonicFigures
{
    int fundamentalBin = 0;
    double fundamental = 0.0;        // amplitude
    std::vector<int> harmonicBins;   // harmonic n = 2, 3, ... below the Nyquist frequency
    std::vector<double> harmonics;   // their amplitudes, in the same order
    double thd = 0.0;                // harmonics 2 and up in the band, relative to the fundamental
    double thdPlusNoise = 0.0;       // everything in the band but the fundamental, relative to it
    int worstAliasBin = 0;
    int worstAliasOrder = 0;   // the harmonic that folded onto that bin
    double worstAlias = 0.0;   // relative to the fundamental
};

struct AnalysisBand
{
    int lowestBin, highestBin;
};

HarmonicFigures analyseHarmonics (const Spectrum& spectrum, int fundamentalBin, AnalysisBand band);

// Alias products are looked for up to this harmonic. Every product's harmonics have fallen into
// the float noise floor long before it; beyond it, a bin holds noise, not an alias product.
constexpr int highestAliasOrder = 99;

double decibels (double ratio);

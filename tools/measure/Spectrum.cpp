#include "tools/measure/Spectrum.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
int orderOf (size_t length)
{
    const int order = juce::roundToInt (std::log2 ((double) length));
    jassert ((size_t) 1 << order == length);
    return order;
}
}   // namespace

Spectrum::Spectrum (const std::vector<float>& window) : length ((int) window.size())
{
    juce::dsp::FFT fft (orderOf (window.size()));
    std::vector<float> work (2 * window.size(), 0.0f);
    std::copy (window.begin(), window.end(), work.begin());
    fft.performFrequencyOnlyForwardTransform (work.data(), true);

    amplitudes.resize ((size_t) nyquistBin() + 1);
    for (size_t bin = 0; bin < amplitudes.size(); ++bin)
    {
        // A sine splits between its positive and negative frequency, so twice; DC and Nyquist do not.
        const bool edge = bin == 0 || (int) bin == nyquistBin();
        amplitudes[bin] = (double) work[bin] * (edge ? 1.0 : 2.0) / length;
    }
}

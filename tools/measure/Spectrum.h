#pragma once

#include <cstddef>
#include <vector>

// The amplitude spectrum of one analysis window, without a window function: the signals are
// coherent, so every component sits on a bin. A sine of amplitude A on bin k reads A at bin k.
class Spectrum
{
public:
    // The window's length must be a power of two.
    explicit Spectrum (const std::vector<float>& window);

    int windowLength() const noexcept { return length; }
    int nyquistBin() const noexcept { return length / 2; }
    double amplitude (int bin) const { return amplitudes[(std::size_t) bin]; }

private:
    int length;
    std::vector<double> amplitudes;   // bins 0 .. length / 2
};

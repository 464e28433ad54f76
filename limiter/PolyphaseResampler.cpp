/*
 * Designs windowed-sinc kernels for a 1:2 or 2:1 rate change and runs a stream through them.
 * design() fills a flat kernel table and clears a ring of the newest N input samples; process()
 * pushes input into that ring and takes one dot product per output. The ring and its write
 * position outlive each call, so a block's first outputs still draw on earlier input.
 */
#include "limiter/PolyphaseResampler.h"

#include "limiter/RateCheck.h"

#include <cmath>
#include <stdexcept>

namespace
{
constexpr double pi = 3.14159265358979323846;

// Kernel design constants: the Gaussian window's scale (per second) and the cut-off's
// distance below 0.48 x the engine's rate.
constexpr double windowScale = 410.0;
constexpr double cutoffFraction = 0.48;
constexpr double cutoffOffsetHz = 88.999999999997;
}   // namespace

void PolyphaseResampler::design (double streamRate, Kind kind)
{
    // This check throws before a member is touched, and the kernels are built in a local vector,
    // so a refused rate leaves the old design usable.
    const double fs = checkedReconstructionRate (streamRate);
    const std::uint32_t newPhases = kind == Kind::up ? 2u : 1u;
    const std::uint32_t newStep = kind == Kind::up ? 1u : 2u;

    // Rate of the samples this resampler receives.
    const double fk = kind == Kind::up ? fs : 2.0 * fs;
    // The kernel spans sqrt(ln(10^0.1) / pi) / 205 seconds: where the window has fallen by 1 dB.
    const double kernelSeconds = std::sqrt (std::log (std::pow (10.0, 0.1)) / pi) / (windowScale * 0.5);
    // The span is about 1.32 ms. At 48000 Hz the up-sampler gets int(63.39 + 1) = 64 taps per
    // phase, and the down-sampler, fed at 96000 Hz, gets int(126.78 + 1) = 127.
    const auto newTaps = static_cast<std::uint64_t> (kernelSeconds * fk + 1.0);
    const double fc = cutoffFraction * fs - cutoffOffsetHz;
    const double centre = std::floor (static_cast<double> (newTaps) * 0.5);

    std::vector<float> newKernels (static_cast<std::size_t> (newPhases * newTaps));
    for (std::uint32_t p = 0; p < newPhases; ++p)
    {
        // Where the output falls between two input samples: 0 and 0.5 for the up-sampler's two
        // phases, 0 for the down-sampler.
        const double frac = std::fmod (static_cast<double> (p) * newStep / newPhases, 1.0);
        for (std::uint64_t j = 0; j < newTaps; ++j)
        {
            const double t = (centre + frac - static_cast<double> (j)) / fk;
            const double x = t * 2.0 * pi * fc;
            // The centre tap has x = 0, where sin(x) / x would be 0 / 0; its limit is 1.
            const double sinc = std::fabs (x) < 1e-50 ? 1.0 : std::sin (std::fmod (x, 2.0 * pi)) / x;
            const double window = std::exp (-pi * (windowScale * t) * (windowScale * t));
            // The factor 2 fc / fk brings the sum of each phase's taps close to 1, so the level is
            // kept.
            newKernels[p * newTaps + j] = static_cast<float> (window * sinc * 2.0 * fc / fk);
        }
    }

    history.assign (static_cast<std::size_t> (newTaps), 0.0f);
    kernels = std::move (newKernels);
    writePosition = 0;
    phaseCount = newPhases;
    stepCount = newStep;
    taps = newTaps;
}

// When up-sampling, output must not overlap input: two samples are written for each one read.
std::size_t PolyphaseResampler::process (const float* input, std::size_t n, float* output, std::size_t outputCapacity)
{
    if (taps == 0)
        throw std::logic_error ("resampler not prepared");
    // The count rounded up: 3 samples give (3 * 2 + 0) / 1 = 6 going up and (3 + 1) / 2 = 2 going
    // down.
    if (outputCapacity < (n * phaseCount + stepCount - 1) / stepCount)
        throw std::length_error ("resampler output capacity");

    const std::size_t tapCount = static_cast<std::size_t> (taps);
    std::size_t phase = 0;
    std::size_t base = 0;
    std::size_t next = 0;
    std::size_t written = 0;
    for (;;)
    {
        const std::size_t pos = base + (phase * stepCount) / phaseCount;
        // Input is taken in before the end test below, so samples after the last output position
        // still enter the history.
        while (next <= pos && next < n)
        {
            history[writePosition] = input[next++];
            if (++writePosition == tapCount)
                writePosition = 0;
        }
        if (pos >= n)
            return written;

        // Oldest sample (at the write position) meets tap 0; the ring is read in two runs.
        const float* taps0 = kernels.data() + phase * tapCount;
        // With 64 taps and the write position at 10, the first run covers slots 10 to 63 and the
        // second slots 0 to 9.
        const std::size_t firstRun = tapCount - writePosition;
        double sum = 0.0;
        for (std::size_t l = 0; l < firstRun; ++l)
            sum += static_cast<double> (history[writePosition + l]) * taps0[l];
        for (std::size_t l = firstRun; l < tapCount; ++l)
            sum += static_cast<double> (history[l - firstRun]) * taps0[l];
        output[written++] = static_cast<float> (sum);

        if (phase + 1 == phaseCount)
        {
            phase = 0;
            base += stepCount;
        }
        else
        {
            ++phase;
        }
    }
}

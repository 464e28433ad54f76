/*
 * Builds the test signals as plain sample vectors at measureRate, and converts between bins,
 * frequencies and decibels. The sines are computed sample by sample, and analysedWindow cuts the
 * settled part out of a signal of the same layout. The drum signals start silent, have hits added
 * on top of one another, and are scaled last, because the peak of overlapping hits is known only
 * once all are in.
 */
#include "tools/measure/TestSignals.h"

#include "tools/measure/ProductRun.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;

void addKick (std::vector<float>& signal, size_t start, double level)
{
    double phase = 0.0;
    const auto length = (size_t) (0.5 * measureRate);
    for (size_t n = 0; n < length && start + n < signal.size(); ++n)
    {
        const double t = (double) n / measureRate;
        // Summing small phase steps keeps the wave continuous while the pitch falls from 170 Hz
        // towards 50 Hz, passing about 94 Hz after 30 ms. Multiplying the current frequency by the
        // time would give a different pitch curve.
        phase += twoPi * (50.0 + 120.0 * std::exp (-t / 0.03)) / measureRate;
        signal[start + n] += (float) (level * std::sin (phase) * std::exp (-t / 0.18));
    }
}

void addNoiseHit (std::vector<float>& signal, size_t start, double level, double decaySeconds, juce::Random& noise)
{
    // After six time constants the envelope is down to about 0.25 percent, so little is cut off.
    const auto length = (size_t) (6.0 * decaySeconds * measureRate);
    float previous = 0.0f;
    for (size_t n = 0; n < length && start + n < signal.size(); ++n)
    {
        const float white = 2.0f * noise.nextFloat() - 1.0f;
        const float bright = white - previous;   // a first difference tilts the noise upward
        previous = white;
        signal[start + n] += (float) (level * bright * std::exp (-((double) n / measureRate) / decaySeconds));
    }
}

void normalisePeak (std::vector<float>& signal, float peak)
{
    float largest = 0.0f;
    for (float sample : signal)
        largest = std::max (largest, std::abs (sample));
    if (largest > 0.0f)
        for (float& sample : signal)
            sample *= peak / largest;
}
}   // namespace

double binFrequency (int bin)
{
    return bin * measureRate / analysisLength;
}

int oddBinNear (double frequency)
{
    const int bin = (int) std::lround (frequency * analysisLength / measureRate);
    // An even bin steps down by one: 50 Hz rounds to bin 68 and becomes 67, while 1 kHz gives 1365
    // and stays. The frequency must round to at least bin 1.
    return bin % 2 == 1 ? bin : bin - 1;
}

double gainOfDecibels (double decibels)
{
    return std::pow (10.0, decibels / 20.0);
}

std::vector<float> coherentSine (int bin, double peakDecibels)
{
    const double amplitude = gainOfDecibels (peakDecibels);
    std::vector<float> signal ((size_t) (settleLength + analysisLength + tailLength));
    for (size_t i = 0; i < signal.size(); ++i)
    {
        // The phase is reduced to one window first, so it stays exact over the whole signal.
        const auto cycleIndex = (long long) i * bin % analysisLength;
        signal[i] = (float) (amplitude * std::sin (twoPi * (double) cycleIndex / analysisLength));
    }
    return signal;
}

std::vector<float> analysedWindow (const std::vector<float>& signal)
{
    const auto start = signal.begin() + settleLength;
    return { start, start + analysisLength };
}

std::vector<float> drumHit()
{
    std::vector<float> signal ((size_t) (0.5 * measureRate), 0.0f);
    addKick (signal, 0, 1.0);
    normalisePeak (signal, 0.5f);
    return signal;
}

std::vector<float> drumLoop()
{
    constexpr double beatSeconds = 0.5;
    constexpr int beats = 8;
    std::vector<float> signal ((size_t) (beats * beatSeconds * measureRate), 0.0f);
    // The fixed seed repeats the same noise on every run. All noise hits draw from this one
    // generator, so adding one changes those after it.
    juce::Random noise (7);
    const auto at = [] (double beat) { return (size_t) std::lround (beat * beatSeconds * measureRate); };

    for (int beat = 0; beat < beats; ++beat)
    {
        if (beat % 2 == 0)
            addKick (signal, at (beat), 0.9);
        else
            addNoiseHit (signal, at (beat), 0.45, 0.09, noise);
        addNoiseHit (signal, at (beat + 0.5), 0.08, 0.02, noise);
    }
    addKick (signal, at (5.5), 0.6);   // a pickup kick, quieter than the others

    normalisePeak (signal, 1.0f);
    return signal;
}

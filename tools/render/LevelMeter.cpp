/*
 * Gathers the peak and the sum of squares block by block, and converts them to decibels only when
 * asked, so levels can be read at any point without disturbing the measurement.
 */
#include "tools/render/LevelMeter.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace
{
double toDecibels (double gain)
{
    // A gain of 0.5 gives about -6.02; zero is caught before the logarithm.
    return gain > 0.0 ? 20.0 * std::log10 (gain) : -std::numeric_limits<double>::infinity();
}

std::string formatDecibels (double decibels)
{
    // C libraries may spell infinity differently, so the text is fixed here.
    if (std::isinf (decibels))
        return "-inf";

    char text[32];
    std::snprintf (text, sizeof (text), "%.2f", decibels);
    return text;
}
}   // namespace

void LevelMeter::measure (const juce::AudioBuffer<float>& block, int start, int count)
{
    for (int channel = 0; channel < block.getNumChannels(); ++channel)
    {
        const float* samples = block.getReadPointer (channel, start);

        for (int i = 0; i < count; ++i)
        {
            // As a double, even the largest finite float can be squared without overflowing.
            const double value = samples[i];

            if (std::isnan (value))
            {
                ++nans;
            }
            else if (std::isinf (value))
            {
                ++infinities;
            }
            else
            {
                peak = std::max (peak, std::abs (value));
                sumOfSquares += value * value;
                ++finiteValues;
            }
        }
    }
}

double LevelMeter::peakDecibels() const
{
    return toDecibels (peak);
}

double LevelMeter::rmsDecibels() const
{
    // The mean runs over the values of all channels: a full-scale square wave beside a silent
    // channel reads about -3.01 dB.
    return toDecibels (finiteValues > 0 ? std::sqrt (sumOfSquares / (double) finiteValues) : 0.0);
}

std::string LevelMeter::summary() const
{
    return "peak " + formatDecibels (peakDecibels()) + " dBFS, RMS " + formatDecibels (rmsDecibels()) + " dBFS";
}

std::string LevelMeter::nonFiniteSummary() const
{
    std::string text;

    if (nans > 0)
        text = std::to_string (nans) + " NaN";

    if (infinities > 0)
        text += (text.empty() ? "" : " and ") + std::to_string (infinities) + " infinite";

    // One NaN alone gives "1 NaN sample"; one NaN and one infinity make two, hence "samples".
    return text.empty() ? text : text + (nans + infinities == 1 ? " sample" : " samples");
}

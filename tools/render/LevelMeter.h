#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>

// Peak and RMS level over everything it has seen, all channels together. Non-finite samples are
// counted apart and left out of the levels: one NaN would otherwise hide the level of the rest.
class LevelMeter
{
public:
    void measure (const juce::AudioBuffer<float>& block, int start, int count);

    double peakDecibels() const;
    double rmsDecibels() const;

    // "peak -6.02 dBFS, RMS -9.03 dBFS"; silence reads "-inf".
    std::string summary() const;

    // "10 NaN and 10 infinite samples"; empty when every sample was finite.
    std::string nonFiniteSummary() const;

private:
    double peak = 0.0;
    double sumOfSquares = 0.0;
    juce::int64 finiteValues = 0;
    juce::int64 nans = 0;
    juce::int64 infinities = 0;
};

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <string>

// Peak and RMS level over everything it has seen, all channels together.
class LevelMeter
{
public:
    void measure (const juce::AudioBuffer<float>& block, int start, int count);

    double peakDecibels() const;
    double rmsDecibels() const;

    // "peak -6.02 dBFS, RMS -9.03 dBFS"; silence reads "-inf".
    std::string summary() const;

private:
    double peak = 0.0;
    double sumOfSquares = 0.0;
    juce::int64 numValues = 0;
};

#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <string>

// A whole audio file in memory with the properties the renderer must keep.
struct AudioFileContents
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    std::string formatName;
};

// Writes the samples in the format of the file's extension; fails the test if it cannot.
void writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                     int bitsPerSample);

// Reads a WAV, AIFF or FLAC file; fails the test if it cannot.
AudioFileContents readAudioFile (const juce::File& file);

juce::AudioBuffer<float> sineWave (int numChannels, int length, double frequency, double sampleRate, float amplitude);

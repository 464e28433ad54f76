#pragma once

#include "tools/render/AudioFileFormats.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

// The audio to render: a mono or stereo file opened for reading, or the demo signal in memory.
class InputAudio
{
public:
    // Throws RenderError (input) if the file is missing, a folder, unreadable, of another format,
    // has more than two channels, or holds less audio than its header promises.
    static InputAudio openFile (const juce::File& file, AudioFileFormats& formats);
    static InputAudio demo();

    int numChannels() const noexcept { return channels; }
    juce::int64 length() const noexcept { return numSamples; }
    double sampleRate() const noexcept { return rate; }
    int bitsPerSample() const noexcept { return bits; }
    const std::string& description() const noexcept { return name; }

    // Fills the first `count` samples of `into` from `firstSample` on; throws RenderError (input)
    // if the file cannot be read.
    void read (juce::AudioBuffer<float>& into, int count, juce::int64 firstSample);

private:
    InputAudio() = default;

    std::unique_ptr<juce::AudioFormatReader> reader;
    juce::AudioBuffer<float> demoSignal;
    std::string name;
    int channels = 0;
    juce::int64 numSamples = 0;
    double rate = 0.0;
    int bits = 0;
};

#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

// The file formats the renderer reads and writes: WAV, AIFF and FLAC.
class AudioFileFormats
{
public:
    AudioFileFormats();

    // A reader for the file, or null if it is none of the formats (or damaged).
    std::unique_ptr<juce::AudioFormatReader> openReader (const juce::File& file);

    // The format named by the file's extension; throws RenderError (output) for any other.
    juce::AudioFormat& formatForOutput (const juce::File& file);

    static constexpr const char* namesForMessages = "WAV, AIFF or FLAC";

private:
    juce::AudioFormatManager manager;
};

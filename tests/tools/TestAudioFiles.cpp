/*
 * Makes, writes and reads the audio files of the render tests. Writing and reading share one
 * AudioFileFormats object, which picks the format for an output file and opens a reader for an
 * existing one. Problems are recorded as GoogleTest failures and not thrown.
 */
#include "tests/tools/TestAudioFiles.h"

#include "tools/render/AudioFileFormats.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Built on first use and shared by every later call in the process.
AudioFileFormats& testFormats()
{
    static AudioFileFormats formats;
    return formats;
}
}   // namespace

// A failed ASSERT leaves only this function; the calling test is marked as failed but runs on.
void writeAudioFile (const juce::File& file, const juce::AudioBuffer<float>& samples, double sampleRate,
                     int bitsPerSample)
{
    auto* format = &testFormats().formatForOutput (file);

    // A JUCE file stream starts at the end of an existing file, so an old file has to go first.
    file.deleteFile();
    auto stream = file.createOutputStream();
    ASSERT_NE (stream, nullptr) << file.getFullPathName();

    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate,
                                                                              (unsigned int) samples.getNumChannels(),
                                                                              bitsPerSample, {}, 0));
    ASSERT_NE (writer, nullptr) << file.getFileName() << " " << bitsPerSample << " bits";
    // The writer owns the stream once it has been created. Releasing before the null check would
    // leak the stream on failure; not releasing would delete it twice.
    stream.release();

    ASSERT_TRUE (writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples()));
}

AudioFileContents readAudioFile (const juce::File& file)
{
    AudioFileContents contents;
    const auto reader = testFormats().openReader (file);
    // ASSERT cannot be used in a function that returns a value, so a failed open is recorded here
    // and the caller gets an empty buffer.
    EXPECT_NE (reader, nullptr) << file.getFullPathName();
    if (reader == nullptr)
        return contents;

    contents.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&contents.samples, 0, (int) reader->lengthInSamples, 0, true, true);
    contents.sampleRate = reader->sampleRate;
    contents.bitsPerSample = (int) reader->bitsPerSample;
    contents.formatName = reader->getFormatName().toStdString();
    return contents;
}

// All channels carry the same samples, starting at phase zero. At 1000 Hz and 48000 Hz a period is
// 48 samples, so sample 12 is the first crest.
juce::AudioBuffer<float> sineWave (int numChannels, int length, double frequency, double sampleRate, float amplitude)
{
    juce::AudioBuffer<float> buffer (numChannels, length);
    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < length; ++i)
            buffer.setSample (channel, i,
                              amplitude
                                  * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i
                                                      / sampleRate));
    return buffer;
}

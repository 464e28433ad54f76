/*
 * Supplies the audio for a render, either through a format reader on a file or from a buffer
 * synthesised in memory. Opening a file checks the path, then the headers, then the reader, so
 * that the most specific message wins. A null reader marks the demo, and read() picks its source
 * by that.
 */
#include "tools/render/InputAudio.h"

#include "tools/render/DemoSignal.h"
#include "tools/render/InputIntegrity.h"
#include "tools/render/RenderError.h"

namespace
{
constexpr int maxChannels = 2;

[[noreturn]] void failInput (const juce::File& file, const std::string& reason)
{
    throw RenderError (ExitCode::input, "cannot read \"" + file.getFullPathName().toStdString() + "\": " + reason);
}

void checkReadable (const juce::File& file)
{
    if (! file.exists())
        failInput (file, "no such file");

    if (file.isDirectory())
        failInput (file, "it is a folder");

    // Trying to open the file is the real test of access; the stream is closed again at once.
    if (file.createInputStream() == nullptr)
        failInput (file, "permission denied or unreadable");
}
}   // namespace

InputAudio InputAudio::openFile (const juce::File& file, AudioFileFormats& formats)
{
    checkReadable (file);

    // Runs before the reader is opened, so a truncated file is reported as truncated. The result
    // is empty for a format the inspectors do not know.
    const auto held = InputIntegrity::inspect (file);

    InputAudio input;
    input.reader = formats.openReader (file);

    // Headers that could be read but gave no reader point to the sample format, so this test must
    // come before the general message below.
    if (input.reader == nullptr && held)
        InputIntegrity::failUnsupportedFormat (file, *held);

    if (input.reader == nullptr)
        failInput (file, std::string ("not a ") + AudioFileFormats::namesForMessages + " file, or damaged");

    if (input.reader->numChannels < 1 || input.reader->numChannels > maxChannels)
        failInput (file, std::to_string (input.reader->numChannels) + " channels; only mono and stereo are supported");

    if (input.reader->sampleRate <= 0.0 || input.reader->lengthInSamples < 0)
        failInput (file, "damaged header");

    InputIntegrity::checkReaderDeliversWhatIsHeld (file, *input.reader, held);

    input.name = file.getFullPathName().toStdString();
    input.channels = (int) input.reader->numChannels;
    input.numSamples = input.reader->lengthInSamples;
    input.rate = input.reader->sampleRate;
    input.bits = (int) input.reader->bitsPerSample;
    return input;
}

InputAudio InputAudio::demo()
{
    InputAudio input;
    input.demoSignal = DemoSignal::synthesise();
    input.name = "the demo signal";
    input.channels = DemoSignal::numChannels;
    input.numSamples = input.demoSignal.getNumSamples();
    input.rate = DemoSignal::sampleRate;
    input.bits = DemoSignal::bitsPerSample;
    return input;
}

void InputAudio::read (juce::AudioBuffer<float>& into, int count, juce::int64 firstSample)
{
    if (reader == nullptr)
    {
        // The caller keeps firstSample + count within length(), and gives a buffer with at least
        // as many channels as the source. The cast loses nothing there, since the demo's length
        // comes from an int.
        for (int channel = 0; channel < channels; ++channel)
            into.copyFrom (channel, 0, demoSignal, channel, (int) firstSample, count);
        return;
    }

    if (! reader->read (&into, 0, count, firstSample, true, true))
        throw RenderError (ExitCode::input,
                           "reading \"" + name + "\" failed at sample " + std::to_string (firstSample));
}

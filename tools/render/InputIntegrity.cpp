/*
 * Compares what a file's headers promise with the audio found in it, and turns a mismatch into a
 * RenderError that names the file. The check has two stages: inspect rejects damage and truncation
 * before a reader exists, and its result is later compared with the length the opened reader
 * reports.
 */
#include "tools/render/InputIntegrity.h"

#include "tools/render/AiffInspection.h"
#include "tools/render/UnreadableAudioFile.h"
#include "tools/render/FlacInspection.h"
#include "tools/render/RenderError.h"
#include "tools/render/WaveInspection.h"

#include <cstdio>

namespace
{
[[noreturn]] void failInput (const juce::File& file, const std::string& reason)
{
    throw RenderError (ExitCode::input, "cannot read \"" + file.getFullPathName().toStdString() + "\": " + reason);
}

std::string seconds (juce::int64 frames, double sampleRate)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.2f s", sampleRate > 0.0 ? (double) frames / sampleRate : 0.0);
    return text;
}

// Exact counts go beside the seconds because a gap of 100 frames at 48000 Hz is about 0.002 s and
// can vanish in the rounding.
std::string framesOf (juce::int64 part, juce::int64 whole)
{
    return "(" + std::to_string (part) + " of " + std::to_string (whole) + " sample frames)";
}

std::optional<HeldAudio> inspectAnyFormat (const juce::File& file)
{
    HeaderFields fields (file);

    // The first inspector to return a result ends the search, so a file is decoded as FLAC only
    // when neither of the others claims it.
    if (auto held = inspectWaveFile (fields))
        return held;
    if (auto held = inspectAiffFile (fields))
        return held;
    return inspectFlacFile (file, fields);
}
}   // namespace

std::optional<HeldAudio> InputIntegrity::inspect (const juce::File& file)
{
    std::optional<HeldAudio> held;

    try
    {
        held = inspectAnyFormat (file);
    }
    catch (const UnreadableAudioFile& damage)
    {
        // failInput does not return, so the code after the try block runs only when the inspection
        // raised no damage.
        failInput (file, damage.what());
    }

    // With 96000 frames promised and 48000 held at 48000 Hz, the message reads 2.00 s against 1.00
    // s "(48000 of 96000 sample frames)".
    if (held && held->isTruncated())
        failInput (file,
                   "truncated: the header promises " + seconds (held->promisedFrames, held->sampleRate)
                       + ", the file holds " + seconds (held->heldFrames, held->sampleRate) + " "
                       + framesOf (held->heldFrames, held->promisedFrames));
    return held;
}

void InputIntegrity::failUnsupportedFormat (const juce::File& file, const HeldAudio& held)
{
    failInput (file, "unsupported sample format: " + held.sampleFormat);
}

void InputIntegrity::checkReaderDeliversWhatIsHeld (const juce::File& file, const juce::AudioFormatReader& reader,
                                                    const std::optional<HeldAudio>& held)
{
    // Without an inspection result there is nothing to compare, and the reader's length is
    // accepted as it is.
    if (! held || reader.lengthInSamples == held->heldFrames)
        return;

    // Both directions would mislead: a silent tail, or audio left out.
    failInput (file,
               "unsupported layout: the reader would deliver " + seconds (reader.lengthInSamples, reader.sampleRate)
                   + ", the file holds " + seconds (held->heldFrames, held->sampleRate) + " "
                   + framesOf (reader.lengthInSamples, held->heldFrames));
}

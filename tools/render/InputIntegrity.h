#pragma once

#include "tools/render/HeldAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

// Guards against the framework's readers taking a header's word for the length: they fill
// whatever the file lacks with silence, so a cut-off file would render as a silent tail.
namespace InputIntegrity
{
// What a WAV, AIFF or FLAC file promises and holds; empty for any other kind of file. Throws
// RenderError (input) if its headers are cut off or damaged, its FLAC frames do not decode, or
// it holds less audio than it promises.
std::optional<HeldAudio> inspect (const juce::File& file);

// For a file whose headers were read but that the framework cannot open: throws RenderError
// (input) naming its sample format.
[[noreturn]] void failUnsupportedFormat (const juce::File& file, const HeldAudio& held);

// Throws RenderError (input) unless the reader delivers exactly the frames the file holds.
void checkReaderDeliversWhatIsHeld (const juce::File& file, const juce::AudioFormatReader& reader,
                                    const std::optional<HeldAudio>& held);
}   // namespace InputIntegrity

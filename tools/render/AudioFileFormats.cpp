/*
 * Limits a juce::AudioFormatManager to the formats the renderer supports and looks them up for
 * reading and for writing. Reading needs contents that the format can parse, whereas the output
 * format follows from the extension alone.
 */
#include "tools/render/AudioFileFormats.h"

#include "tools/render/RenderError.h"

AudioFileFormats::AudioFileFormats()
{
    // Only these three: lossy formats have no bit depth to keep.
    manager.registerFormat (new juce::WavAudioFormat(), true);
    manager.registerFormat (new juce::AiffAudioFormat(), false);
    manager.registerFormat (new juce::FlacAudioFormat(), false);
}

std::unique_ptr<juce::AudioFormatReader> AudioFileFormats::openReader (const juce::File& file)
{
    // The manager returns a raw pointer that the caller must delete.
    return std::unique_ptr<juce::AudioFormatReader> (manager.createReaderFor (file));
}

juce::AudioFormat& AudioFileFormats::formatForOutput (const juce::File& file)
{
    // The format belongs to the manager, so the reference must not outlive this object.
    if (auto* format = manager.findFormatForFileExtension (file.getFileExtension()))
        return *format;

    throw RenderError (ExitCode::output,
                       "cannot write \"" + file.getFileName().toStdString() + "\": the output must be a "
                           + namesForMessages + " file (.wav, .aif, .aiff or .flac)");
}

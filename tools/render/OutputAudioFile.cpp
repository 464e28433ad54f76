/*
 * Guards the output path, then writes rendered blocks through a temporary file that takes the
 * target's name at the end. checkTarget can refuse a path before anything is created. The
 * constructor opens a writer on the temporary file, write adds blocks and counts their samples,
 * and finish closes the writer, compares that count with the file's header and only then commits.
 * Until that commit an existing target stays as it was.
 */
#include "tools/render/OutputAudioFile.h"

#include "tools/render/RenderError.h"

#include <filesystem>

namespace
{
[[noreturn]] void refuseTarget (const juce::File& target, const std::string& reason)
{
    throw RenderError (ExitCode::output,
                       "will not write \"" + target.getFullPathName().toStdString() + "\": " + reason);
}

// Canonical paths see through "..", "." and symbolic links; an existing pair is also compared by
// identity, which catches hard links.
bool isSameFile (const juce::File& a, const juce::File& b)
{
    namespace fs = std::filesystem;
    // With an error_code these queries return false or an empty path instead of throwing.
    std::error_code error;
    const fs::path pathA (a.getFullPathName().toStdString()), pathB (b.getFullPathName().toStdString());

    if (fs::exists (pathA, error) && fs::exists (pathB, error) && fs::equivalent (pathA, pathB, error))
        return true;

    // The target often does not exist yet; weakly_canonical resolves the part of the path that
    // does and keeps the rest.
    return fs::weakly_canonical (pathA, error) == fs::weakly_canonical (pathB, error);
}

std::string layoutText (const OutputAudioFile::Layout& layout)
{
    // The cast drops the decimals to_string would print for a double: 48000.0 reads "48000 Hz".
    return std::to_string (layout.bitsPerSample) + "-bit, " + std::to_string (layout.numChannels) + "-channel audio at "
        + std::to_string ((int) layout.sampleRate) + " Hz";
}
}   // namespace

void OutputAudioFile::checkTarget (const juce::File& target, const std::optional<juce::File>& input, bool force,
                                   AudioFileFormats& formats)
{
    // This comes before the test of force, so --force cannot overwrite the input.
    if (input && isSameFile (target, *input))
        refuseTarget (target, "it is the input file");

    // Tested before existence, or a folder would get the advice to use --force.
    if (target.isDirectory())
        refuseTarget (target, "it is a folder");

    if (target.exists() && ! force)
        refuseTarget (target, "it exists (use --force to replace it)");

    // Called only for the error it throws on an unknown extension; the format itself is looked up
    // again by the constructor.
    formats.formatForOutput (target);
}

// If the body throws, or finish is never reached, the members go in reverse order: the writer
// closes its stream first, then pending deletes the temporary file.
OutputAudioFile::OutputAudioFile (const juce::File& targetFile, const Layout& layout, AudioFileFormats& formatsToUse)
    : formats (formatsToUse), target (targetFile), pending (targetFile)
{
    auto& format = formats.formatForOutput (target);

    if (! format.getPossibleBitDepths().contains (layout.bitsPerSample))
        refuseTarget (target,
                      format.getFormatName().toStdString() + " cannot hold " + std::to_string (layout.bitsPerSample)
                          + "-bit samples; choose another --bits");

    // Another render (of an album) may create the same folder at the same moment.
    const auto folder = target.getParentDirectory();
    if (! folder.createDirectory() && ! folder.isDirectory())
        failWriting ("cannot create its folder");

    auto fileStream = pending.temporaryFile().createOutputStream();

    if (fileStream == nullptr || fileStream->failedToOpen())
        failWriting ("cannot create a file in its folder");

    // The writer owns the stream only if one is returned, so fileStream keeps it until the null
    // check has passed and frees it otherwise.
    writer.reset (format.createWriterFor (fileStream.get(), layout.sampleRate, (unsigned int) layout.numChannels,
                                          layout.bitsPerSample, {}, 0));
    if (writer == nullptr)
        refuseTarget (target, format.getFormatName().toStdString() + " cannot hold " + layoutText (layout));

    stream = fileStream.release();
}

void OutputAudioFile::write (const juce::AudioBuffer<float>& block, int start, int count)
{
    if (! writer->writeFromAudioSampleBuffer (block, start, count) || stream->getStatus().failed())
        failWriting (stream->getStatus().getErrorMessage().toStdString());

    samplesWritten += count;
}

void OutputAudioFile::finish()
{
    stream->flush();

    // Last chance to ask the stream for its error, since the writer deletes it below.
    if (stream->getStatus().failed())
        failWriting (stream->getStatus().getErrorMessage().toStdString());

    // The writer completes the file as it closes, past the last point where the stream could be
    // asked; reading the header back shows whether all of it arrived.
    writer.reset();
    stream = nullptr;
    checkWrittenLength();
    pending.commit();
}

void OutputAudioFile::checkWrittenLength()
{
    // The reader's own length is the test: with 48000 samples written, a header that gives 40000
    // stops finish before the commit.
    const auto written = formats.openReader (pending.temporaryFile());

    if (written == nullptr || written->lengthInSamples != samplesWritten)
        failWriting ("the file is incomplete (is the disk full?)");
}

void OutputAudioFile::failWriting (const std::string& reason) const
{
    throw RenderError (ExitCode::output,
                       "cannot write \"" + target.getFullPathName().toStdString()
                           + "\": " + (reason.empty() ? std::string ("write failed") : reason));
}

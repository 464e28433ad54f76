#pragma once

#include "tools/render/AudioFileFormats.h"
#include "tools/render/PendingFile.h"

#include <optional>

// Where and how the rendered audio is written. The file appears under its name only once it is
// complete (see PendingFile).
class OutputAudioFile
{
public:
    struct Layout
    {
        double sampleRate;
        int numChannels;
        int bitsPerSample;
    };

    // Throws RenderError (output) if the target is the input file (under any spelling), a folder,
    // exists without `force`, or has an extension that is not a format we write.
    static void checkTarget (const juce::File& target, const std::optional<juce::File>& input, bool force,
                             AudioFileFormats& formats);

    // Creates the target's folder if needed and opens the temporary file; throws RenderError
    // (output) if the format cannot hold the layout or the file cannot be created.
    OutputAudioFile (const juce::File& target, const Layout& layout, AudioFileFormats& formats);

    // Throw RenderError (output) when the disk refuses the data.
    void write (const juce::AudioBuffer<float>& block, int start, int count);
    void finish();

private:
    AudioFileFormats& formats;
    juce::File target;
    PendingFile pending;
    juce::FileOutputStream* stream = nullptr;   // owned by writer
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::int64 samplesWritten = 0;

    void checkWrittenLength();
    [[noreturn]] void failWriting (const std::string& reason) const;
};

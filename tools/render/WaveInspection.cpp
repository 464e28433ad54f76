/*
 * Reads the header chunks of a RIFF, RF64 or BW64 WAVE file and works out how many whole sample
 * frames the data chunk declares and how many the file's length leaves room for. One WaveLayout
 * carries the state through the chunk walk: one callback fills it from each chunk body, the other
 * consults it to size the next chunk. Chunk order therefore matters: ds64 has to precede data for
 * its 64-bit size to count, and data ahead of the format chunk throws. Another kind of container
 * yields an empty result instead of an error.
 */
#include "tools/render/WaveInspection.h"

#include "tools/render/ChunkList.h"
#include "tools/render/UnreadableAudioFile.h"

#include <algorithm>
#include <cstdio>

namespace
{
constexpr std::uint32_t sizeKeptInDs64 = 0xffffffff;

bool isWaveContainer (HeaderFields& file)
{
    const auto container = file.fourCharacterCode (0);
    return (container == "RIFF" || container == "RF64" || container == "BW64") && file.fourCharacterCode (8) == "WAVE";
}

struct WaveLayout
{
    std::optional<int> bytesPerFrame;
    double sampleRate = 0.0;
    std::string sampleFormat;
    std::optional<std::uint64_t> ds64DataSize;
    std::optional<juce::int64> dataStart;
    std::uint64_t dataSize = 0;

    // ds64DataSize is not required, since a plain RIFF file has no such chunk.
    bool complete() const { return bytesPerFrame && dataStart; }
};

constexpr std::uint16_t integerTag = 1, floatTag = 3, extensibleTag = 0xfffe;

std::string describeSampleFormat (HeaderFields& file, juce::int64 body, juce::int64 bodyLength)
{
    auto tag = file.littleEndian16 (body);
    const int bits = file.littleEndian16 (body + 14);

    // The extensible header's sub-format GUID begins with the plain format tag.
    if (tag == extensibleTag && bodyLength >= 40 && file.holds (body + 24, 2))
        tag = file.littleEndian16 (body + 24);

    // For example, tag 1 with 16 bits gives "16-bit integer", and tag 3 with 32 bits gives "32-bit
    // float".
    if (tag == integerTag || tag == floatTag)
        return std::to_string (bits) + (tag == floatTag ? "-bit float" : "-bit integer");

    char text[48];
    std::snprintf (text, sizeof (text), "%d-bit, format tag 0x%04x", bits, (unsigned int) tag);
    return text;
}

void readFormatChunk (HeaderFields& file, juce::int64 body, juce::int64 bodyLength, WaveLayout& layout)
{
    chunkList::requireBody (file, body, 16);
    const int channels = file.littleEndian16 (body + 2);
    const int blockAlign = file.littleEndian16 (body + 12);
    layout.sampleRate = file.littleEndian32 (body + 4);
    layout.sampleFormat = describeSampleFormat (file, body, bodyLength);

    if (channels == 0)
        throw UnreadableAudioFile ("damaged header: it declares 0 channels");
    if (layout.sampleRate == 0.0)
        throw UnreadableAudioFile ("damaged header: it declares a sample rate of 0 Hz");
    if (blockAlign == 0)
        throw UnreadableAudioFile ("damaged header: it declares 0 bytes per sample frame");

    // Stored only after the zero checks, because inspectWaveFile divides by it.
    layout.bytesPerFrame = blockAlign;
}

std::uint64_t readDs64DataSize (HeaderFields& file, juce::int64 body)
{
    chunkList::requireBody (file, body, 16);
    // The 64-bit RIFF size fills the first eight bytes of the body, and the data size follows it.
    return file.littleEndian64 (body + 8);
}

// The size of the chunk's body; RF64 keeps sizes that do not fit 32 bits in its ds64 chunk.
std::uint64_t bodySize (HeaderFields& file, juce::int64 chunk, const WaveLayout& layout)
{
    const auto declared = file.littleEndian32 (chunk + 4);
    // Without an earlier ds64 chunk, the marker is taken literally, as 4294967295 bytes.
    if (declared == sizeKeptInDs64 && file.fourCharacterCode (chunk) == "data" && layout.ds64DataSize)
        return *layout.ds64DataSize;
    return declared;
}
}   // namespace

std::optional<HeldAudio> inspectWaveFile (HeaderFields& file)
{
    // Comes before the container test, so that a RIFF file cut short within its first 12 bytes is
    // reported as truncated, not as some other format.
    if (! file.holds (0, 12) && file.fourCharacterCode (0) == "RIFF")
        throw UnreadableAudioFile::endsInsideHeader (file.fileSize());

    if (! isWaveContainer (file))
        return std::nullopt;

    WaveLayout layout;

    chunkList::walk (
        file, layout, [&] (juce::int64 chunk) { return bodySize (file, chunk, layout); },
        [&] (const std::string& id, juce::int64 body, std::uint64_t size)
        {
            if (id == "fmt ")
                readFormatChunk (file, body, (juce::int64) size, layout);
            else if (id == "ds64")
                layout.ds64DataSize = readDs64DataSize (file, body);
            else if (id == "data")
            {
                if (! layout.bytesPerFrame)
                    throw UnreadableAudioFile ("unsupported layout: the sample data comes before the format chunk");
                layout.dataStart = body;
                layout.dataSize = size;
            }
        });

    const auto frameSize = (std::uint64_t) *layout.bytesPerFrame;
    // With 4-byte frames, 4000 bytes declared and 1002 present, the result is 1000 frames promised
    // and 250 held; the division drops the partial frame.
    const auto bytesHeld = std::min<std::uint64_t> (layout.dataSize,
                                                    (std::uint64_t) (file.fileSize() - *layout.dataStart));
    return HeldAudio { (juce::int64) (layout.dataSize / frameSize), (juce::int64) (bytesHeld / frameSize),
                       layout.sampleRate, layout.sampleFormat };
}

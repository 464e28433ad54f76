/*
 * Compares the number of frames an AIFF or AIFF-C header declares with the sound data that really
 * lies in the file. After the container check, the chunk walk hands the common chunk and the sound
 * chunk to their readers, which fill one shared AiffLayout. The walk ends as soon as that layout
 * is complete, so either chunk may come first. Other kinds of file give an empty result, while
 * cut, damaged or compressed ones throw.
 */
#include "tools/render/AiffInspection.h"

#include "tools/render/ChunkList.h"
#include "tools/render/UnreadableAudioFile.h"

#include <algorithm>
#include <cmath>

namespace
{
// Channels (2 bytes), frames (4), bits per sample (2) and the 10-byte rate; in AIFF-C the
// compression code follows directly after.
constexpr juce::int64 commonChunkSize = 18;
constexpr juce::int64 soundChunkPreamble = 8;   // offset and block size, before the samples

bool isAiffContainer (HeaderFields& file)
{
    const auto form = file.fourCharacterCode (8);
    return file.fourCharacterCode (0) == "FORM" && (form == "AIFF" || form == "AIFC");
}

struct AiffLayout
{
    std::optional<int> bytesPerFrame;
    juce::int64 promisedFrames = 0;
    double sampleRate = 0.0;
    std::string sampleFormat;
    std::optional<juce::int64> dataStart;
    std::uint64_t dataSize = 0;

    // The walk stops on this. Both members are set after their reader's checks, so a complete
    // layout has a frame size above zero.
    bool complete() const { return bytesPerFrame && dataStart; }
};

// The 80-bit extended number the rate is kept in: a 15-bit exponent, then a 64-bit mantissa with
// its integer bit.
double extendedNumber (HeaderFields& file, juce::int64 at)
{
    // The mantissa is read as a whole number, hence the further 63 off the exponent. For 44100 Hz
    // the exponent field is 16398, which gives -48, and the mantissa is 44100 shifted left by 48
    // bits.
    const int exponent = (file.bigEndian16 (at) & 0x7fff) - 16383 - 63;
    const auto mantissa = ((std::uint64_t) file.bigEndian32 (at + 2) << 32) | file.bigEndian32 (at + 6);
    return std::ldexp ((double) mantissa, exponent);
}

// Compressed data has no fixed size per frame, so its length cannot be checked (nor is it read).
std::string describeSampleFormat (HeaderFields& file, juce::int64 body, juce::int64 bodyLength, int bitsPerSample)
{
    // The chunk of a plain AIFF file ends after 18 bytes and has no code, so anything under 22
    // bytes counts as uncompressed.
    const auto compression = bodyLength >= commonChunkSize + 4 ? file.fourCharacterCode (body + commonChunkSize)
                                                               : "NONE";
    const auto bits = std::to_string (bitsPerSample) + "-bit ";

    if (compression == "NONE" || compression == "twos" || compression == "sowt")
        return bits + "integer";
    if (compression == "fl32" || compression == "fl64" || compression == "FL32" || compression == "FL64")
        return bits + "float";
    throw UnreadableAudioFile ("unsupported sample format: " + bits + "'" + compression + "' compressed");
}

void readCommonChunk (HeaderFields& file, juce::int64 body, juce::int64 bodyLength, AiffLayout& layout)
{
    chunkList::requireBody (file, body, commonChunkSize);
    const int channels = file.bigEndian16 (body);
    const int bitsPerSample = file.bigEndian16 (body + 6);
    layout.promisedFrames = file.bigEndian32 (body + 2);
    layout.sampleRate = extendedNumber (file, body + 8);
    layout.sampleFormat = describeSampleFormat (file, body, bodyLength, bitsPerSample);

    // Tested after the format, so a compressed file that declares 0 bits is reported as compressed
    // rather than as damaged.
    if (channels == 0)
        throw UnreadableAudioFile ("damaged header: it declares 0 channels");
    if (bitsPerSample == 0)
        throw UnreadableAudioFile ("damaged header: it declares 0-bit samples");

    // Samples take whole bytes: 12-bit stereo needs 2 bytes per sample and so 4 per frame.
    layout.bytesPerFrame = channels * ((bitsPerSample + 7) / 8);
}

void readSoundChunk (HeaderFields& file, juce::int64 body, std::uint64_t size, AiffLayout& layout)
{
    chunkList::requireBody (file, body, soundChunkPreamble);
    const auto offset = file.bigEndian32 (body);

    // Keeps the unsigned subtraction below from wrapping to a huge size: a chunk of 8 bytes with
    // an offset of 4 is refused, since 8 is less than 12.
    if (size < (std::uint64_t) soundChunkPreamble + offset)
        throw UnreadableAudioFile ("damaged header: the sound data starts past the end of its chunk");

    layout.dataStart = body + soundChunkPreamble + offset;
    layout.dataSize = size - (std::uint64_t) soundChunkPreamble - offset;
}
}   // namespace

std::optional<HeldAudio> inspectAiffFile (HeaderFields& file)
{
    // A file this short that still begins as a FORM was cut off, which is an error rather than
    // another file type.
    if (! file.holds (0, 12) && file.fourCharacterCode (0) == "FORM")
        throw UnreadableAudioFile::endsInsideHeader (file.fileSize());

    if (! isAiffContainer (file))
        return std::nullopt;

    AiffLayout layout;

    chunkList::walk (
        file, layout, [&] (juce::int64 chunk) { return file.bigEndian32 (chunk + 4); },
        [&] (const std::string& id, juce::int64 body, std::uint64_t size)
        {
            if (id == "COMM")
                readCommonChunk (file, body, (juce::int64) size, layout);
            else if (id == "SSND")
                readSoundChunk (file, body, size, layout);
        });

    // Zero if the data would start beyond the file's end. With 4-byte frames, a declared size of
    // 4000 and 2002 bytes present, 500 whole frames are held.
    const auto bytesPresent = (std::uint64_t) std::max<juce::int64> (0, file.fileSize() - *layout.dataStart);
    const auto bytesHeld = std::min<std::uint64_t> (layout.dataSize, bytesPresent);
    const auto framesHeld = (juce::int64) (bytesHeld / (std::uint64_t) *layout.bytesPerFrame);
    return HeldAudio { layout.promisedFrames, std::min (framesHeld, layout.promisedFrames), layout.sampleRate,
                       layout.sampleFormat };
}

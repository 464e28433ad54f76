/*
 * Builds complete WAV and AIFF files in memory, together with the offsets a test needs to patch or
 * cut them. makeWaveFile and makeAiffFile append chunks to one ByteWriter in the requested order,
 * and the chunk functions note the position of key fields in the HandMadeFile as they reach them.
 * The bytes then move into that file, and the container size is patched in last because it depends
 * on the total length. Samples come from one sine function and are stored little-endian in WAV,
 * big-endian in AIFF.
 */
#include "tests/tools/HandMadeAudioFiles.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
enum class Endian
{
    little,
    big
};

class ByteWriter
{
public:
    std::vector<std::uint8_t> bytes;

    // The offset where the next byte will land, so it has to be read just before a field is
    // written to get that field's address.
    size_t position() const { return bytes.size(); }

    void text (const char* characters)
    {
        bytes.insert (bytes.end(), characters, characters + std::strlen (characters));
    }

    // Shifting makes the result independent of the host's byte order: 0x1234 in two bytes gives 34
    // 12 little-endian and 12 34 big-endian. Bits above numBytes are dropped, so a negative sample
    // widened to 64 bits still comes out as two's complement: -1 in three bytes is ff ff ff.
    void number (std::uint64_t value, int numBytes, Endian endian)
    {
        for (int i = 0; i < numBytes; ++i)
        {
            const int shift = 8 * (endian == Endian::little ? i : numBytes - 1 - i);
            bytes.push_back ((std::uint8_t) (value >> shift));
        }
    }

    void append (const std::vector<std::uint8_t>& more) { bytes.insert (bytes.end(), more.begin(), more.end()); }
};

// One period is 48 frames: frame 12 gives 0.5 and frame 36 gives -0.5. There is no channel
// argument, so all channels carry the same signal.
double sampleAt (int frame)
{
    return 0.5 * std::sin (2.0 * M_PI * 1000.0 * frame / handMadeSampleRate);
}

// Returns the sample's bit pattern in the low bits; the caller picks how many bytes to keep and in
// which order. Floats are copied bit for bit with memcpy, not converted to an integer.
std::uint64_t encode (double value, const SampleLayout& layout, bool unsignedBytes)
{
    if (layout.isFloat && layout.bitsPerSample == 32)
    {
        const float single = (float) value;
        std::uint32_t bits;
        std::memcpy (&bits, &single, sizeof (bits));
        return bits;
    }

    if (layout.isFloat)
    {
        std::uint64_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    // For 16 bits full scale is 32767, so the 0.5 crest becomes 16383.5 and rounds away from zero
    // to 16384. For 8 bits the crests are 64 and -64, or 192 and 64 once the unsigned offset of
    // 128 is added.
    const double fullScale = std::ldexp (1.0, layout.bitsPerSample - 1) - 1.0;
    const auto integer = (std::int64_t) std::lround (value * fullScale);
    return (std::uint64_t) (unsignedBytes ? integer + 128 : integer);
}

// Interleaved: all channels of a frame come before the next frame.
std::vector<std::uint8_t> sampleBytes (const SampleLayout& layout, Endian endian, bool unsignedBytes)
{
    ByteWriter writer;
    for (int frame = 0; frame < layout.frames; ++frame)
        for (int channel = 0; channel < layout.channels; ++channel)
            writer.number (encode (sampleAt (frame), layout, unsignedBytes), layout.bitsPerSample / 8, endian);
    return writer.bytes;
}

// The 80-bit extended number AIFF keeps its sample rate in.
void extendedRate (ByteWriter& writer, double rate)
{
    // frexp returns a mantissa in [0.5, 1), half the 1.x form the format is biased for, hence
    // 16382 and not 16383. 48000 is 0.732421875 * 2^16, giving exponent 0x400e and mantissa 0xbb80
    // followed by zeros; the top bit is the explicit leading one.
    int exponent = 0;
    const double mantissa = std::frexp (rate, &exponent);
    writer.number ((std::uint64_t) (16382 + exponent), 2, Endian::big);
    writer.number ((std::uint64_t) std::ldexp (mantissa, 64), 8, Endian::big);
}

size_t bytesPerFrame (const SampleLayout& layout)
{
    return (size_t) (layout.channels * layout.bitsPerSample / 8);
}

void oddSizedChunk (ByteWriter& writer, Endian endian)
{
    writer.text (endian == Endian::little ? "LIST" : "ANNO");
    // The size says 5 although 6 bytes follow: a reader that forgets the pad byte looks for the
    // next chunk one byte too early.
    writer.number (5, 4, endian);
    writer.text ("five!");
    writer.number (0, 1, endian);   // the pad byte that keeps chunks at even offsets
}

void waveFormatChunk (ByteWriter& writer, const SampleLayout& layout, WaveHeader header, HandMadeFile& file)
{
    const bool extensible = header == WaveHeader::extensible;
    const std::uint16_t tag = layout.isFloat ? 3 : 1;
    writer.text ("fmt ");
    // 40 is the basic 16 bytes, a 2-byte extension size and the 22 bytes it announces: valid bits
    // (2), channel mask (4) and sub-format (16). An RF64 file gets the 16-byte form.
    writer.number (extensible ? 40 : 16, 4, Endian::little);
    writer.number (extensible ? 0xfffe : tag, 2, Endian::little);
    file.channelsField = writer.position();
    writer.number ((std::uint64_t) layout.channels, 2, Endian::little);
    writer.number ((std::uint64_t) handMadeSampleRate, 4, Endian::little);
    writer.number ((std::uint64_t) handMadeSampleRate * bytesPerFrame (layout), 4, Endian::little);
    writer.number (bytesPerFrame (layout), 2, Endian::little);
    writer.number ((std::uint64_t) layout.bitsPerSample, 2, Endian::little);

    if (extensible)
    {
        writer.number (22, 2, Endian::little);
        writer.number ((std::uint64_t) layout.bitsPerSample, 2, Endian::little);
        // Speaker mask: front centre for mono, front left and right for stereo.
        writer.number (layout.channels == 1 ? 0x4 : 0x3, 4, Endian::little);
        // The sub-format GUID: the format tag, then the fixed tail shared by all of them.
        writer.number (tag, 4, Endian::little);
        for (const std::uint8_t byte : { 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 })
            writer.number (byte, 1, Endian::little);
    }
}

void waveDataChunk (ByteWriter& writer, const SampleLayout& layout, WaveHeader header, HandMadeFile& file)
{
    // WAV stores 8-bit samples unsigned and wider integers signed.
    const auto samples = sampleBytes (layout, Endian::little, layout.bitsPerSample == 8);
    writer.text ("data");
    // In RF64 the real length lives in the ds64 chunk, whose offset makeWaveFile has already
    // stored, so it must not be replaced here. The 32-bit field holds only the marker 0xffffffff.
    if (header != WaveHeader::rf64)
        file.lengthField = writer.position();
    writer.number (header == WaveHeader::rf64 ? 0xffffffff : samples.size(), 4, Endian::little);
    file.dataStart = writer.position();
    writer.append (samples);
    // The pad byte is not part of the chunk size; it is needed for mono 8-bit or 24-bit data with
    // an odd frame count, for example.
    if (samples.size() % 2 != 0)
        writer.number (0, 1, Endian::little);
}

void aiffCommonChunk (ByteWriter& writer, const SampleLayout& layout, HandMadeFile& file)
{
    writer.text ("COMM");
    // 18 is channels (2), frames (4), bits (2) and the 80-bit rate (10); AIFF-C adds a 4-byte
    // compression type and a 2-byte name.
    writer.number (layout.isFloat ? 24 : 18, 4, Endian::big);
    file.channelsField = writer.position();
    writer.number ((std::uint64_t) layout.channels, 2, Endian::big);
    file.lengthField = writer.position();
    writer.number ((std::uint64_t) layout.frames, 4, Endian::big);
    writer.number ((std::uint64_t) layout.bitsPerSample, 2, Endian::big);
    extendedRate (writer, handMadeSampleRate);

    if (layout.isFloat)
    {
        writer.text (layout.bitsPerSample == 32 ? "fl32" : "fl64");
        writer.number (0, 2, Endian::big);   // an empty name, padded to an even length
    }
}

void aiffSoundChunk (ByteWriter& writer, const SampleLayout& layout, HandMadeFile& file)
{
    const auto samples = sampleBytes (layout, Endian::big, false);
    writer.text ("SSND");
    // The size includes the two 4-byte fields below, offset and block size, so dataStart lies 8
    // bytes into the chunk body.
    writer.number (8 + samples.size(), 4, Endian::big);
    writer.number (0, 4, Endian::big);
    writer.number (0, 4, Endian::big);
    file.dataStart = writer.position();
    writer.append (samples);
    if (samples.size() % 2 != 0)
        writer.number (0, 1, Endian::big);
}

// Overwrites in place and never grows the vector: at() throws std::out_of_range when the field
// reaches past the end, as it can after cutAt.
void setBytes (std::vector<std::uint8_t>& bytes, size_t offset, std::uint64_t value, int numBytes, Endian endian)
{
    for (int i = 0; i < numBytes; ++i)
        bytes.at (offset + (size_t) i) = (std::uint8_t) (value
                                                         >> (8 * (endian == Endian::little ? i : numBytes - 1 - i)));
}
}   // namespace

void HandMadeFile::setLittleEndian (size_t offset, std::uint64_t value, int numBytes)
{
    setBytes (bytes, offset, value, numBytes, Endian::little);
}

void HandMadeFile::setBigEndian (size_t offset, std::uint64_t value, int numBytes)
{
    setBytes (bytes, offset, value, numBytes, Endian::big);
}

HandMadeFile makeWaveFile (const SampleLayout& layout, WaveHeader header, ChunkOrder order)
{
    HandMadeFile file;
    file.bytesPerFrame = bytesPerFrame (layout);
    const auto dataSize = (std::uint64_t) layout.frames * file.bytesPerFrame;

    ByteWriter writer;
    writer.text (header == WaveHeader::rf64 ? "RF64" : "RIFF");
    writer.number (0, 4, Endian::little);   // the container's size, set at the end
    writer.text ("WAVE");

    if (header == WaveHeader::rf64)
    {
        writer.text ("ds64");
        writer.number (28, 4, Endian::little);
        writer.number (0, 8, Endian::little);
        // RF64 has a 64-bit length here, so patching all of it takes 8 bytes, not 4.
        file.lengthField = writer.position();
        writer.number (dataSize, 8, Endian::little);
        writer.number ((std::uint64_t) layout.frames, 8, Endian::little);
        writer.number (0, 4, Endian::little);
    }

    if (order != ChunkOrder::usual)
        oddSizedChunk (writer, Endian::little);

    if (order == ChunkOrder::dataFirst)
    {
        waveDataChunk (writer, layout, header, file);
        waveFormatChunk (writer, layout, header, file);
    }
    else
    {
        waveFormatChunk (writer, layout, header, file);
        waveDataChunk (writer, layout, header, file);
    }

    // The move has to come before the patches, which work on file.bytes. The size leaves out the
    // first 8 bytes, the container's id and size field: a default layout makes 19244 bytes and
    // stores 19236.
    file.bytes = std::move (writer.bytes);
    const auto containerSize = (std::uint64_t) file.bytes.size() - 8;
    if (header == WaveHeader::rf64)
    {
        file.setLittleEndian (4, 0xffffffff, 4);
        // Offset 20 is the 12-byte container header plus the ds64 id and size, which holds because
        // ds64 is written before any other chunk.
        file.setLittleEndian (20, containerSize, 8);   // the ds64 chunk's first field
    }
    else
    {
        file.setLittleEndian (4, containerSize, 4);
    }
    return file;
}

HandMadeFile makeAiffFile (const SampleLayout& layout, ChunkOrder order)
{
    HandMadeFile file;
    file.bytesPerFrame = bytesPerFrame (layout);

    ByteWriter writer;
    writer.text ("FORM");
    writer.number (0, 4, Endian::big);
    writer.text (layout.isFloat ? "AIFC" : "AIFF");

    // The version chunk goes right after the form type, ahead of the optional odd-sized chunk,
    // whatever the order.
    if (layout.isFloat)
    {
        writer.text ("FVER");
        writer.number (4, 4, Endian::big);
        writer.number (0xa2805140, 4, Endian::big);   // the one AIFF-C version there is
    }

    if (order != ChunkOrder::usual)
        oddSizedChunk (writer, Endian::big);

    if (order == ChunkOrder::dataFirst)
    {
        aiffSoundChunk (writer, layout, file);
        aiffCommonChunk (writer, layout, file);
    }
    else
    {
        aiffCommonChunk (writer, layout, file);
        aiffSoundChunk (writer, layout, file);
    }

    file.bytes = std::move (writer.bytes);
    file.setBigEndian (4, file.bytes.size() - 8, 4);
    return file;
}

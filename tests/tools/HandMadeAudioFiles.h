#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// WAV and AIFF files assembled byte by byte, so that a test can cut them anywhere or patch any
// header field. The samples are a 1 kHz sine at half of full scale (-6 dBFS), 48 kHz.
struct HandMadeFile
{
    std::vector<std::uint8_t> bytes;
    size_t channelsField = 0;   // 16 bits
    size_t lengthField = 0;     // 32 bits: WAV data chunk size, AIFF sample frames
    size_t dataStart = 0;
    size_t bytesPerFrame = 0;

    void cutAt (size_t size) { bytes.resize (size); }
    void setLittleEndian (size_t offset, std::uint64_t value, int numBytes);
    void setBigEndian (size_t offset, std::uint64_t value, int numBytes);
};

struct SampleLayout
{
    int channels = 2;
    int bitsPerSample = 16;
    bool isFloat = false;
    int frames = 4800;
};

enum class WaveHeader
{
    plain,
    extensible,
    rf64
};

enum class ChunkOrder
{
    usual,
    oddChunkFirst,   // an odd-sized chunk, with its pad byte, before the format
    dataFirst        // the same, then the sound data before the format
};

constexpr double handMadeSampleRate = 48000.0;

HandMadeFile makeWaveFile (const SampleLayout& layout, WaveHeader header = WaveHeader::plain,
                           ChunkOrder order = ChunkOrder::usual);

// Float layouts give AIFF-C ("fl32", "fl64").
HandMadeFile makeAiffFile (const SampleLayout& layout, ChunkOrder order = ChunkOrder::usual);

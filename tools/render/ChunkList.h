#pragma once

#include "tools/render/HeaderFields.h"
#include "tools/render/UnreadableAudioFile.h"

#include <cstdint>
#include <string>

// The chunk list of the WAVE and AIFF families: from byte 12, chunk after chunk, each an id and a
// size, then its body padded to an even length.
namespace chunkList
{
constexpr juce::int64 firstChunk = 12;
constexpr juce::int64 headerSize = 8;

// Throws where the file ends before `length` bytes from `at` (a cut header).
inline void requireBody (HeaderFields& file, juce::int64 at, juce::int64 length)
{
    if (! file.holds (at, length))
        throw UnreadableAudioFile::endsInsideHeader (file.fileSize());
}

// Hands each chunk's id, body offset and body size (`bodySize (chunkOffset)`) to `visit` until
// `layout.complete()`. A size that reaches the file's end ends the list: the file was cut inside
// its header unless the layout is complete by then. Sizes up to 2^64 - 1 must not wrap the
// position round to an earlier chunk.
template <typename Layout, typename BodySize, typename Visit>
void walk (HeaderFields& file, const Layout& layout, BodySize bodySize, Visit visit)
{
    for (juce::int64 chunk = firstChunk; ! layout.complete();)
    {
        requireBody (file, chunk, headerSize);
        const auto id = file.fourCharacterCode (chunk);
        const auto body = chunk + headerSize;
        const std::uint64_t size = bodySize (chunk);

        visit (id, body, size);

        if (size >= (std::uint64_t) file.fileSize())
        {
            if (! layout.complete())
                throw UnreadableAudioFile::endsInsideHeader (file.fileSize());
            return;
        }

        chunk = body + (juce::int64) size + (juce::int64) (size & 1);
    }
}
}   // namespace chunkList

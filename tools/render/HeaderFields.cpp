/*
 * Reads integers and four-character codes at given offsets in a file. The public readers go
 * through readBytes, which builds the value byte by byte, so the host's byte order plays no part.
 * A file that cannot be opened has size 0, and its fields read as zeros.
 */
#include "tools/render/HeaderFields.h"

HeaderFields::HeaderFields (const juce::File& file)
    : stream (file), size (stream.openedOk() ? stream.getTotalLength() : 0)
{
}

bool HeaderFields::holds (juce::int64 offset, juce::int64 count) const noexcept
{
    // Subtracting cannot overflow once offset lies within the file, while offset + count could for
    // a huge count.
    return offset >= 0 && count >= 0 && offset <= size && count <= size - offset;
}

std::uint64_t HeaderFields::readBytes (juce::int64 offset, int count, bool bigEndian)
{
    std::uint8_t bytes[8] {};

    if (holds (offset, count) && stream.setPosition (offset))
        stream.read (bytes, count);

    std::uint64_t value = 0;
    // The bytes 01 02 give 0x0201 as little endian and 0x0102 as big endian.
    for (int i = 0; i < count; ++i)
        value |= (std::uint64_t) bytes[bigEndian ? count - 1 - i : i] << (8 * i);
    return value;
}

std::string HeaderFields::fourCharacterCode (juce::int64 offset)
{
    const auto value = (std::uint32_t) readBytes (offset, 4, true);
    return { (char) (value >> 24), (char) (value >> 16), (char) (value >> 8), (char) value };
}

std::uint16_t HeaderFields::littleEndian16 (juce::int64 offset)
{
    return (std::uint16_t) readBytes (offset, 2, false);
}
std::uint32_t HeaderFields::littleEndian32 (juce::int64 offset)
{
    return (std::uint32_t) readBytes (offset, 4, false);
}
std::uint64_t HeaderFields::littleEndian64 (juce::int64 offset)
{
    return readBytes (offset, 8, false);
}
std::uint16_t HeaderFields::bigEndian16 (juce::int64 offset)
{
    return (std::uint16_t) readBytes (offset, 2, true);
}
std::uint32_t HeaderFields::bigEndian32 (juce::int64 offset)
{
    return (std::uint32_t) readBytes (offset, 4, true);
}

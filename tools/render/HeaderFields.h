#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <string>

// Random access to the fixed-size fields of a file's headers, in either byte order. Reading
// past the end gives zeros; callers ask holds() first where the difference matters.
class HeaderFields
{
public:
    explicit HeaderFields (const juce::File& file);

    juce::int64 fileSize() const noexcept { return size; }
    bool holds (juce::int64 offset, juce::int64 count) const noexcept;

    std::string fourCharacterCode (juce::int64 offset);
    std::uint16_t littleEndian16 (juce::int64 offset);
    std::uint32_t littleEndian32 (juce::int64 offset);
    std::uint64_t littleEndian64 (juce::int64 offset);
    std::uint16_t bigEndian16 (juce::int64 offset);
    std::uint32_t bigEndian32 (juce::int64 offset);

private:
    juce::FileInputStream stream;
    juce::int64 size = 0;

    std::uint64_t readBytes (juce::int64 offset, int count, bool bigEndian);
};

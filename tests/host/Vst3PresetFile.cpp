/*
 * Parses a preset file while a googletest case is running: the header first, then a jump to the
 * chunk list, whose entries point back into the data area. Failed EXPECT checks mark the test but
 * don't stop the parse, so the caller still gets a result.
 */
#include "tests/host/Vst3PresetFile.h"

#include <gtest/gtest.h>

namespace
{
std::string fourCharacters (juce::MemoryInputStream& in)
{
    char id[4] {};
    in.read (id, 4);
    return { id, 4 };
}
}   // namespace

Vst3PresetContents readVst3Preset (const juce::File& file)
{
    juce::MemoryBlock bytes;
    EXPECT_TRUE (file.loadFileAsData (bytes));
    // The false makes the stream read bytes in place, so bytes has to outlive it.
    juce::MemoryInputStream in (bytes, false);

    Vst3PresetContents contents;
    EXPECT_EQ (fourCharacters (in), "VST3") << file.getFileName();
    EXPECT_EQ (in.readInt(), 1) << "format version";
    char classId[32] {};
    in.read (classId, 32);
    contents.classId.assign (classId, 32);

    const auto listOffset = in.readInt64();
    EXPECT_TRUE (listOffset > 0 && listOffset < (juce::int64) bytes.getSize());
    in.setPosition (listOffset);
    EXPECT_EQ (fourCharacters (in), "List");

    for (int entries = in.readInt(); entries > 0 && ! in.isExhausted(); --entries)
    {
        const auto id = fourCharacters (in);
        const auto offset = in.readInt64();
        const auto size = in.readInt64();
        // The header takes 4 + 4 + 32 + 8 = 48 bytes, so no chunk can start before 48.
        EXPECT_TRUE (offset >= 48 && size >= 0 && offset + size <= listOffset) << id << " lies outside the data area";
        if (offset >= 0 && size >= 0 && offset + size <= (juce::int64) bytes.getSize())
            contents.chunks[id] = juce::MemoryBlock (bytes.begin() + offset, (size_t) size);
    }

    return contents;
}

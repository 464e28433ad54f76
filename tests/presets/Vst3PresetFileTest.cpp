/*
 * Reads a written preset back field by field in file order to check its layout, then checks that
 * ids of the wrong length throw std::invalid_argument.
 */
#include "presets/Vst3PresetFile.h"

#include <gtest/gtest.h>

namespace
{
// The layout a VST3 host reads: header, data area, chunk list at the offset the header gives.
TEST (Vst3PresetFile, HoldsTheStateAsTheOneComponentChunk)
{
    // The explicit length, 11 + 1 + 11 = 23, keeps the bytes behind the embedded zero.
    const juce::MemoryBlock state ("state bytes\0with a zero", 23);
    const auto classId = vst3ComponentClassId ("Tvrl", "TBtp");
    // The last 16 digits are the codes' ASCII bytes in hex: "Tvrl" gives 5476726C.
    EXPECT_EQ (classId, "ABCDEF019182FAEB5476726C54427470");

    const auto file = vst3PresetFile (classId, state);
    juce::MemoryInputStream in (file, false);

    char id[5] {};
    in.read (id, 4);
    EXPECT_STREQ (id, "VST3");
    EXPECT_EQ (in.readInt(), 1);
    char readClassId[33] {};
    in.read (readClassId, 32);
    EXPECT_EQ (std::string (readClassId), classId);
    const auto listOffset = in.readInt64();
    // The header takes 4 + 4 + 32 + 8 = 48 bytes, so the list starts at 71.
    EXPECT_EQ (listOffset, 48 + 23);
    EXPECT_EQ (juce::MemoryBlock (file.begin() + 48, 23), state);

    in.setPosition (listOffset);
    in.read (id, 4);
    EXPECT_STREQ (id, "List");
    EXPECT_EQ (in.readInt(), 1);
    in.read (id, 4);
    EXPECT_STREQ (id, "Comp");
    EXPECT_EQ (in.readInt64(), 48);
    EXPECT_EQ (in.readInt64(), 23);
    EXPECT_TRUE (in.isExhausted());
}

TEST (Vst3PresetFile, RefusesMalformedIds)
{
    EXPECT_THROW (vst3PresetFile ("ABC", {}), std::invalid_argument);
    EXPECT_THROW (vst3ComponentClassId ("Tovrel", "TBtp"), std::invalid_argument);
}
}   // namespace

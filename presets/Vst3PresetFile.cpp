/*
 * Assembles a preset file in memory, front to back. All sizes are known before the first write, so
 * the list offset goes into the header directly and nothing is patched afterwards.
 */
#include "presets/Vst3PresetFile.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace
{
constexpr int formatVersion = 1;
constexpr size_t classIdLength = 32;

std::string hexWord (uint32_t word)
{
    // Eight digits and the terminating zero; leading zeros are kept so that four words always make
    // 32 digits.
    char digits[9] {};
    std::snprintf (digits, sizeof (digits), "%08X", (unsigned int) word);
    return digits;
}

uint32_t fourCharacterCode (const std::string& code)
{
    if (code.size() != 4)
        throw std::invalid_argument ("a four-character code is needed, not \"" + code + "\"");

    uint32_t word = 0;
    // The first character ends up in the highest byte: "ABCD" becomes 0x41424344.
    for (const unsigned char c : code)
        word = (word << 8) | c;
    return word;
}
}   // namespace

juce::MemoryBlock vst3PresetFile (const std::string& componentClassId, const juce::MemoryBlock& componentState)
{
    if (componentClassId.size() != classIdLength)
        throw std::invalid_argument ("a VST3 class id has 32 hex digits, not \"" + componentClassId + "\"");

    // This is 48 bytes, and must match the writes below: a 100-byte state starts at offset 48 and
    // the chunk list at 148.
    constexpr int64_t headerSize = 4 + 4 + (int64_t) classIdLength + 8;
    const auto stateSize = (int64_t) componentState.getSize();

    juce::MemoryOutputStream file;
    file.write ("VST3", 4);
    file.writeInt (formatVersion);
    file.write (componentClassId.data(), classIdLength);
    file.writeInt64 (headerSize + stateSize);

    file.write (componentState.getData(), componentState.getSize());

    file.write ("List", 4);
    file.writeInt (1);
    file.write ("Comp", 4);
    file.writeInt64 (headerSize);
    file.writeInt64 (stateSize);

    return file.getMemoryBlock();
}

std::string vst3ComponentClassId (const std::string& manufacturerCode, const std::string& productCode)
{
    return hexWord (0xABCDEF01u) + hexWord (0x9182FAEBu) + hexWord (fourCharacterCode (manufacturerCode))
        + hexWord (fourCharacterCode (productCode));
}

#pragma once

#include <juce_core/juce_core.h>

#include <string>

// A VST3 preset file (.vstpreset) holding one component state: the header ("VST3", format version
// 1, the component's class id as 32 ASCII hex digits, the offset of the chunk list), the state as
// the one data chunk ("Comp"), then the chunk list ("List": its entry count, then id, offset and
// size of each chunk). Numbers are little-endian; offsets count from the start of the file.
juce::MemoryBlock vst3PresetFile (const std::string& componentClassId, const juce::MemoryBlock& componentState);

// The class id the framework gives a product's VST3 component: two fixed words, then the
// manufacturer's and the product's four-character codes, as 32 upper-case hex digits.
std::string vst3ComponentClassId (const std::string& manufacturerCode, const std::string& productCode);

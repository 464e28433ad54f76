#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>

// A .vstpreset file as a VST3 host reads it: the class id from the header and each chunk of the
// list at the end ("Comp" holds the component's state).
struct Vst3PresetContents
{
    std::string classId;
    std::map<std::string, juce::MemoryBlock> chunks;
};

// Read as a host does, from the chunk list at the end; a malformed file fails the calling test.
Vst3PresetContents readVst3Preset (const juce::File&);

#pragma once

#include "presets/FactoryPresets.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// A bundle of LV2 presets for one product, installed beside its plug-in bundle: manifest.ttl names
// each preset (so hosts find them without reading further), presets.ttl holds each one's label,
// purpose and state. The state is the one property the plug-in's LV2 wrapper stores and restores:
// the saved block as the framework's Base64 text, under "<plug-in URI>:StateString".
struct Lv2PresetBundle
{
    struct Entry
    {
        const FactoryPreset* preset;
        juce::MemoryBlock state;
    };

    std::string pluginUri;
    std::vector<Entry> entries;

    std::string presetUri (const FactoryPreset& preset) const;
    std::string manifestTtl() const;
    std::string presetsTtl() const;
};

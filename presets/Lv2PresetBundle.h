#pragma once

#include "presets/FactoryPresets.h"

#include <juce_core/juce_core.h>

#include <string>
#include <utility>
#include <vector>

// A bundle of LV2 presets for one product, installed beside its plug-in bundle: manifest.ttl names
// each preset (so hosts find them without reading further), presets.ttl holds each one's label,
// purpose, its value for every parameter's control port and its state. The state is the one
// property the plug-in stores and restores: the saved block as the framework's Base64 text, under
// "<plug-in URI>:StateString". Hosts that apply only port values, or only the state, get the
// same preset either way.
struct Lv2PresetBundle
{
    struct Entry
    {
        const FactoryPreset* preset;
        juce::MemoryBlock state;
        std::vector<std::pair<std::string, float>> portValues;   // by port symbol, the parameter's id
    };

    std::string pluginUri;
    std::vector<Entry> entries;

    std::string presetUri (const FactoryPreset& preset) const;
    std::string manifestTtl() const;
    std::string presetsTtl() const;
};

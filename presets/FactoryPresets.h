#pragma once

#include "processor/interface/SectionRegistry.h"

#include <string>
#include <vector>

// The factory presets of every product: starting points named for what they are for. Each is an
// ordinary saved state of its product (parameters a preset does not name keep their defaults, so a
// preset always sets the whole product); hosts list them from files written at build time
// (tools/preset-files), the renderer applies them by name.
struct PresetValue
{
    const char* id;   // a parameter id, as hosts and `render --set` know it
    double value;     // in the parameter's own units (amounts 0..1, gains in dB, release in ms)
};

struct FactoryPreset
{
    int variantIndex;   // the product: a single-section product's variant, or fullChainVariant
    const char* name;
    const char* purpose;   // one line for preset menus that show a comment, and the manual
    std::vector<PresetValue> values;
};

const std::vector<FactoryPreset>& factoryPresets();

// One product's presets, in table order.
std::vector<const FactoryPreset*> presetsOf (int variantIndex);

// The product's preset of that name, compared without regard to letter case; null if none.
const FactoryPreset* findPreset (int variantIndex, const std::string& name);

// "warm-bus" for "Warm Bus": the name as it appears in URIs.
std::string presetSlug (const FactoryPreset& preset);

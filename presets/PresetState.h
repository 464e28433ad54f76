#pragma once

#include "presets/FactoryPresets.h"

#include <juce_core/juce_core.h>

class EmberFinish;

// Sets every parameter of the processor: its default first, then the preset's value. Throws
// std::invalid_argument, naming the preset, for a preset written for another product, an id the
// product does not have, an id given twice, or a value the parameter cannot hold exactly (outside
// its range, between its steps, or a switch other than 0 or 1).
void applyPreset (EmberFinish& processor, const FactoryPreset& preset);

// The state the product saves with the preset applied: exactly what a host stores in a project.
juce::MemoryBlock presetState (const FactoryPreset& preset);

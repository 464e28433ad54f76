#pragma once

#include "presets/FactoryPresets.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>
#include <utility>
#include <vector>

class EmberFinish;

// Sets every parameter of the processor: its default first, then the preset's value. Throws
// std::invalid_argument, naming the preset, for a preset written for another product, an id the
// product does not have, an id given twice, or a value the parameter cannot hold exactly (outside
// its range, between its steps, or a switch other than 0 or 1).
void applyPreset (EmberFinish& processor, const FactoryPreset& preset);

// The state the product saves with the preset applied: exactly what a host stores in a project.
juce::MemoryBlock presetState (const FactoryPreset& preset);

// A parameter's value in its own units, on its step grid without the residue of float arithmetic
// (the input gain's default is 0, not 1.9e-6): the value preset files and the LV2 description
// write, which reads back exactly as the value the preset table or the layout gives.
float plainValue (const juce::RangedAudioParameter&, float normalised);

// Every parameter's id and value, in the product's parameter order, with the preset applied: what
// an LV2 preset sets as port values.
std::vector<std::pair<std::string, float>> presetValues (const FactoryPreset& preset);

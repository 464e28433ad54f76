#pragma once

#include "tools/render/RenderOptions.h"

#include <string>

class EmberFinish;

// Sets the product's parameters by id, in the order given. Throws RenderError (parameter) for an
// id the product does not have (naming the ids it has) or a value outside the parameter's range.
void applyParameterSettings (EmberFinish& processor, const std::vector<ParameterAssignment>& assignments);

// Applies the options' factory preset, if any (every parameter then holds the preset's value or its
// default), then their assignments. Throws RenderError (parameter) for a preset the product does
// not have, naming the ones it has.
void applyProductSettings (EmberFinish& processor, const RenderOptions& options);

enum class PresetDetail
{
    namesOnly,
    withSettings
};

// The product's factory presets, one per line: the name, then what it is for; with settings, a
// second, indented line gives every parameter the preset sets, as `id=value` in the parameter's
// own units (as --set takes them).
std::string presetListing (int variantIndex, PresetDetail detail);

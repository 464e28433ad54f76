#pragma once

#include "tools/render/RenderOptions.h"

class EmberFinish;

// Sets the product's parameters by id, in the order given. Throws RenderError (parameter) for an
// id the product does not have (naming the ids it has) or a value outside the parameter's range.
void applyParameterSettings (EmberFinish& processor, const std::vector<ParameterAssignment>& assignments);

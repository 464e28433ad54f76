#pragma once

#include "tools/render/InputAudio.h"
#include "tools/render/LoudnessTarget.h"
#include "tools/render/RenderOptions.h"

#include <string>
#include <vector>

// The gains that bring the programme (one input, or an album's inputs as one) to the options'
// target, from measuring passes over every input.
TargetGains chooseTargetGains (const RenderOptions& options, const std::vector<InputAudio*>& inputs);

// The options for the written render once the gains are chosen: the input gain as a setting, the
// trim as the gain after the product, no target left to search.
RenderOptions withChosenGains (RenderOptions options, const TargetGains& gains);

// "target  -14.0 LUFS, true peak at most -1.0 dBTP: input gain +3.2 dB, trim -0.4 dB (5 passes)"
std::string describeChoice (const RenderOptions& options, const TargetGains& gains);

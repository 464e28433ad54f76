#pragma once

#include "tools/render/InputAudio.h"
#include "tools/render/LoudnessMeter.h"
#include "tools/render/LoudnessTarget.h"
#include "tools/render/RenderOptions.h"

#include <optional>
#include <vector>

class EmberFinish;

// Sets the mastering strip's input gain ("in").
void setInputGain (EmberFinish& processor, double gainDb);

// One measuring pass: the options' product and settings (with this input gain for the strip) over
// the input, nothing written; the output's loudness, with the options' trim applied.
LoudnessMeter measureRender (const RenderOptions& options, InputAudio& input, std::optional<double> inputGainDb);

// The gains that bring the programme (one file, or an album's files as one) to the options'
// target. `measureProgramme` makes one pass over every file at an input gain (for the strip).
TargetGains chooseTargetGains (const RenderOptions& options,
                               const std::function<std::vector<LoudnessMeter> (std::optional<double> inputGainDb)>& measureProgramme);

// The options for the written render once the gains are chosen: the input gain as a setting, the
// trim as the gain after the product, no target left to search.
RenderOptions withChosenGains (RenderOptions options, const TargetGains& gains);

// "target  -14.0 LUFS, true peak at most -1.0 dBTP: input gain +3.2 dB, trim -0.4 dB (5 passes)"
std::string describeChoice (const RenderOptions& options, const TargetGains& gains);

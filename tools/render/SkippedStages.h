#pragma once

#include "processor/shell/EmberFinish.h"

#include <string>
#include <vector>

// The stages of a prepared product that are switched on but will not run, each as one sentence
// saying which and why. A stage may refuse a sample rate by design and leave the rest of the
// chain working, which a listener cannot tell from the output alone.
std::vector<std::string> describeSkippedStages (EmberFinish& processor, double sampleRate);

#pragma once

#include <vector>
#include <juce_graphics/juce_graphics.h>

// Removes the printed labels of the given rows of labelBands from a private copy of the
// backdrop: each band becomes a left-to-right ramp between the colours just outside it, faded in
// over 5 pixels from its edges so that no seam shows. Rows outside the table are ignored.
juce::Image eraseLabelBands (const juce::Image& backdrop, const std::vector<int>& bands);

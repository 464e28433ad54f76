#pragma once

#include <juce_graphics/juce_graphics.h>

// A high-quality copy at exactly width x height, made once per resize so that painting can draw
// it unscaled. Large reductions go in halving steps, so fine detail averages out instead of
// aliasing. Empty for an empty source or a size below 1 x 1.
juce::Image rescaleHighQuality (const juce::Image& source, int width, int height);

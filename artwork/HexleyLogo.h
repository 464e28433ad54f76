#pragma once

#include <juce_graphics/juce_graphics.h>

// The company's mark, a half ring and a capsule, for a square of the rectangle's height at its
// top-left corner (the width is not used).
void drawHexleyLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour);

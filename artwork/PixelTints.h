#pragma once

#include <juce_graphics/juce_graphics.h>

// Turns an amber LED red: red stays, green and blue collapse with the cube of green, so the dark
// parts of the lamp stay dark.
juce::Image recolourRed (const juce::Image& source);

// Takes a little green and more blue out of the bright parts, warming the card's highlights.
juce::Image warmHighlights (const juce::Image& source);

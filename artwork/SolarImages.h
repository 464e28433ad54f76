#pragma once

#include <vector>
#include <juce_graphics/juce_graphics.h>

constexpr int filmstripFrameCount = 36;

// Frame i of a 6 x 6 filmstrip of 192 x 192 frames, left to right, then top to bottom.
juce::Image filmstripFrame (const juce::Image& filmstrip, int index);
std::vector<juce::Image> filmstripFrames (const juce::Image& filmstrip);

// The largest spot group of the sunspot photograph as a dark-brown mask: spots opaque, the bright
// disc transparent, the border faded in over 6 pixels so the mask has no edge.
juce::Image sunspotMask (const juce::Image& sunspotPhotograph);

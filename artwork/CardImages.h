#pragma once

#include <juce_graphics/juce_graphics.h>

// The card face cut to the pixels that are clearly card (alpha 171 or more), so its transparent
// surround does not shrink the card; the whole picture if no pixel is that opaque.
juce::Image trimToOpaqueArea (const juce::Image& cardFace);

// The front face as the panel draws it: trimmed, scaled to 500 x 700, highlights warmed.
juce::Image prepareCardFront (const juce::Image& cardFace);

// The back face, drawn: cream card, burgundy field with a gold frame, rows of small marks and a
// medallion with the mark in the middle. 256 x 358.
juce::Image drawCardBack();

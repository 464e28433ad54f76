#pragma once

#include <juce_graphics/juce_graphics.h>

// Small synthetic pictures whose pixels say where they are, so a cut can be checked by content.

// Each pixel's red is x mod 256, green is y mod 256, blue is (x / 256) * 16 + y / 256.
juce::Image coordinateImage (juce::Image::PixelFormat format, int width, int height);

// The position a coordinateImage pixel came from.
juce::Point<int> positionEncodedIn (juce::Colour pixel);

juce::Image filledImage (juce::Image::PixelFormat format, int width, int height, juce::Colour colour);

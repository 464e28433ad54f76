#pragma once

#include <juce_graphics/juce_graphics.h>

// The pictures compiled into a program, found by resource name ("HexleyKnob_png"): all nine, or
// in a product only those its panel draws (artwork/CMakeLists.txt).
struct ArtworkResource
{
    const char* data = nullptr;
    int size = 0;
};

constexpr int artworkResourceCount = 9;

// Nothing (null, size 0) for an empty or unknown name; names are matched exactly.
ArtworkResource findArtworkResource (const char* resourceName);

// Resource names and their source file names, in the same order.
juce::StringArray artworkResourceNames();
juce::StringArray artworkFileNames();

// Decodes through the image cache, so loading the same resource twice gives the same image.
// An unknown name or undecodable data gives an empty image.
juce::Image loadArtwork (const char* resourceName);

#pragma once

#include <juce_graphics/juce_graphics.h>

// Returns an ARGB copy of the source with every pixel replaced by mapColour (straight colour).
// The source, which may be held by the image cache, is never written.
template <typename ColourMap>
juce::Image mapPixels (const juce::Image& source, ColourMap mapColour)
{
    if (! source.isValid())
        return {};

    auto result = source.convertedToFormat (juce::Image::ARGB);
    if (result.getPixelData() == source.getPixelData())
        result = result.createCopy();

    juce::Image::BitmapData pixels (result, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.setPixelColour (x, y, mapColour (pixels.getPixelColour (x, y)));
    return result;
}

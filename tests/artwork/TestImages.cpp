/*
 * Builds the synthetic pictures for the artwork tests and decodes positions from their colours.
 */
#include "TestImages.h"

juce::Image coordinateImage (juce::Image::PixelFormat format, int width, int height)
{
    // Left uncleared, since the loop writes every pixel.
    juce::Image image (format, width, height, false);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.setPixelColour (x, y,
                                   juce::Colour ((juce::uint8) (x % 256), (juce::uint8) (y % 256),
                                                 (juce::uint8) ((x / 256) * 16 + y / 256)));
    return image;
}

juce::Point<int> positionEncodedIn (juce::Colour pixel)
{
    // Blue holds two four-bit block numbers, so positions are recovered correctly only up to 4095
    // in x and y.
    return { pixel.getRed() + (pixel.getBlue() / 16) * 256, pixel.getGreen() + (pixel.getBlue() % 16) * 256 };
}

juce::Image filledImage (juce::Image::PixelFormat format, int width, int height, juce::Colour colour)
{
    juce::Image image (format, width, height, false);
    image.clear (image.getBounds(), colour);
    return image;
}

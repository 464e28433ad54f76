/*
 * Prepares the two faces of the card. The front starts from a supplied picture, which is trimmed,
 * scaled and tinted in turn; the back is painted from scratch in fixed coordinates, with later
 * shapes covering earlier ones.
 */
#include "artwork/CardImages.h"

#include "artwork/HexleyLogo.h"
#include "artwork/ImageRescale.h"
#include "artwork/PixelTints.h"

#include <algorithm>

namespace
{
constexpr juce::uint8 opaqueEnough = 171;
constexpr int cardFrontWidth = 500, cardFrontHeight = 700;
constexpr int cardBackWidth = 256, cardBackHeight = 358;

// The last mark starts at x 210 and y 319 and is 18 high, so it ends at y 337, just inside the
// burgundy field's lower edge at 338.
void drawPatternOfMarks (juce::Graphics& g)
{
    const juce::Colour markColour { 0xffd6a577 };
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 6; ++column)
            drawHexleyLogo (g, { 30.0f + 36.0f * (float) column, 32.0f + 41.0f * (float) row, 18.0f, 18.0f },
                            markColour);
}

void drawMedallion (juce::Graphics& g)
{
    const juce::Rectangle<float> medallion { 76.0f, 127.0f, 104.0f, 104.0f };
    g.setColour (juce::Colour (0xff3a1011));
    g.fillEllipse (medallion);
    g.setColour (juce::Colour (0xffdbb980));
    g.drawEllipse (medallion, 2.5f);
    // The mark is 0.92 of its height wide, about 59 of 64 units, so starting at x 98 puts its
    // middle near 127.4, close to the medallion's centre at 128.
    drawHexleyLogo (g, { 98.0f, 148.0f, 64.0f, 64.0f }, juce::Colour (0xfff4d9a5));
}
}   // namespace

juce::Image trimToOpaqueArea (const juce::Image& cardFace)
{
    if (! cardFace.isValid())
        return {};

    const juce::Image::BitmapData pixels (cardFace, juce::Image::BitmapData::readOnly);
    // The bounds start inside out, so the first opaque pixel sets all four, and with no such pixel
    // left stays greater than right.
    int left = pixels.width, right = -1, top = pixels.height, bottom = -1;
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (pixels.getPixelColour (x, y).getAlpha() >= opaqueEnough)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }

    // The bounds are inclusive, hence the + 1. The strict comparisons also send an area one pixel
    // wide or high to the fallback, the whole picture.
    if (left < right && top < bottom)
        return cardFace.getClippedImage ({ left, top, right - left + 1, bottom - top + 1 });
    return cardFace;
}

// Trimming comes first so that the card itself, not its transparent surround, fills the 500 x 700.
// An empty face passes through the steps and comes out empty.
juce::Image prepareCardFront (const juce::Image& cardFace)
{
    // Scaled down first so that the warming loop touches 350 000 pixels, not 1.5 million.
    return warmHighlights (rescaleHighQuality (trimToOpaqueArea (cardFace), cardFrontWidth, cardFrontHeight));
}

juce::Image drawCardBack()
{
    juce::Image back (juce::Image::ARGB, cardBackWidth, cardBackHeight, true);
    juce::Graphics g (back);

    g.setColour (juce::Colour (0xfff6e8ca));
    g.fillRoundedRectangle ({ 5.0f, 5.0f, 246.0f, 348.0f }, 21.0f);
    g.setColour (juce::Colour (0xff55191a));
    g.fillRoundedRectangle ({ 20.0f, 20.0f, 216.0f, 318.0f }, 14.0f);
    g.setColour (juce::Colour (0xffc79d62));
    g.drawRoundedRectangle ({ 25.0f, 25.0f, 206.0f, 308.0f }, 9.0f, 2.5f);
    // The marks go on before the medallion, whose filled disc covers those in the middle.
    drawPatternOfMarks (g);
    drawMedallion (g);
    return back;
}

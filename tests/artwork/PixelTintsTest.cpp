/*
 * Checks recolourRed and warmHighlights on tiny single-colour images, where the result can be
 * worked out by hand. Both are also held to leaving certain colours exactly as they were.
 */
#include "artwork/PixelTints.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{
juce::Colour recolouredPixel (juce::Colour c)
{
    // Reads the last pixel of a 2 x 2 image, so the recolouring has to reach beyond the first row
    // and column.
    return recolourRed (filledImage (juce::Image::ARGB, 2, 2, c)).getPixelAt (1, 1);
}
}   // namespace

TEST (RecolourRed, YellowTurnsRedBlackAndAlphaStay)
{
    const auto red = recolouredPixel (juce::Colour::fromFloatRGBA (1.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ (red.getRed(), 255);
    EXPECT_EQ (red.getGreen(), 69);   // round (0.27 * 255)
    EXPECT_EQ (red.getBlue(), 46);    // round (0.18 * 255)
    EXPECT_EQ (red.getAlpha(), 255);

    EXPECT_EQ (recolouredPixel (juce::Colours::black), juce::Colours::black);

    const auto halfAmber = recolouredPixel (juce::Colour (0x80ff9900));
    EXPECT_EQ (halfAmber.getAlpha(), 0x80);
    // Source green is 0x99 / 255 = 0.6, and its cube times 0.27 is about 0.058, or 15 of 255. The
    // tolerance of some 2.5 levels absorbs the rounding of premultiplied storage at half alpha.
    EXPECT_NEAR (halfAmber.getFloatGreen(), 0.27f * 0.6f * 0.6f * 0.6f, 0.01f);
}

TEST (RecolourRed, LeavesTheSourceUntouched)
{
    const auto yellow = filledImage (juce::Image::ARGB, 2, 2, juce::Colours::yellow);
    recolourRed (yellow);
    EXPECT_EQ (yellow.getPixelAt (0, 0), juce::Colours::yellow);
    EXPECT_FALSE (recolourRed ({}).isValid());
}

TEST (WarmHighlights, BrightPixelsLoseGreenAndBlueDarkOnesStay)
{
    const auto warmed = warmHighlights (filledImage (juce::Image::ARGB, 1, 1, juce::Colours::white)).getPixelAt (0, 0);
    EXPECT_EQ (warmed.getRed(), 255);
    EXPECT_EQ (warmed.getGreen(), 248);   // round (255 * 0.974)
    EXPECT_EQ (warmed.getBlue(), 231);    // round (255 * 0.905)

    const auto grey = juce::Colour::fromFloatRGBA (0.5f, 0.5f, 0.5f, 1.0f);
    EXPECT_EQ (warmHighlights (filledImage (juce::Image::ARGB, 1, 1, grey)).getPixelAt (0, 0), grey);
}

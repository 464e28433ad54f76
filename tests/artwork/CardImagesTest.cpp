/*
 * Checks the card pictures on small synthetic images and at chosen pixels. The front is followed
 * from trimming by alpha to the finished, tinted face; the back is drawn without input and sampled
 * at points inside its flat areas.
 */
#include "artwork/CardImages.h"

#include "TestImages.h"

#include <gtest/gtest.h>

TEST (CardFront, TrimKeepsThePixelsThatAreClearlyCard)
{
    // The two patches straddle the alpha limit: 171 counts as card, 170 does not. Were the fainter
    // one counted, the box would run from (2, 2) to (40, 62) and measure 38 by 60 instead of 30 by
    // 50.
    auto face = filledImage (juce::Image::ARGB, 60, 80, juce::Colours::transparentBlack);
    face.clear ({ 10, 12, 30, 50 }, juce::Colours::white.withAlpha ((juce::uint8) 171));
    face.clear ({ 2, 2, 4, 4 }, juce::Colours::white.withAlpha ((juce::uint8) 170));   // soft shadow, not card

    const auto trimmed = trimToOpaqueArea (face);
    EXPECT_EQ (trimmed.getWidth(), 30);
    EXPECT_EQ (trimmed.getHeight(), 50);
}

TEST (CardFront, TrimFallsBackToTheWholePictureWhenNothingIsOpaqueEnough)
{
    for (const auto& face :
         { filledImage (juce::Image::ARGB, 60, 80, juce::Colours::white.withAlpha ((juce::uint8) 170)),
           filledImage (juce::Image::ARGB, 60, 80, juce::Colours::transparentBlack) })
    {
        const auto trimmed = trimToOpaqueArea (face);
        EXPECT_EQ (trimmed.getWidth(), 60);
        EXPECT_EQ (trimmed.getHeight(), 80);
    }
    // A null image has no area to fall back to and comes back null.
    EXPECT_FALSE (trimToOpaqueArea ({}).isValid());
}

TEST (CardFront, PreparedFaceIs500By700AndWarmed)
{
    auto face = filledImage (juce::Image::ARGB, 1060, 1484, juce::Colours::transparentBlack);
    face.clear ({ 20, 20, 1020, 1444 }, juce::Colours::white);
    const auto front = prepareCardFront (face);
    ASSERT_EQ (front.getWidth(), 500);
    ASSERT_EQ (front.getHeight(), 700);
    const auto centre = front.getPixelAt (250, 350);
    EXPECT_EQ (centre.getAlpha(), 255);   // the transparent surround was trimmed away
    // The face went in pure white, with blue at 255, so the drop of 24 is the warming.
    EXPECT_EQ (centre.getBlue(), 231);
    EXPECT_FALSE (prepareCardFront ({}).isValid());
}

TEST (CardBack, DrawnInTheCardColours)
{
    const auto back = drawCardBack();
    // The sample points below hold only for this size: row 179 is half the height, column 128 half
    // the width.
    ASSERT_EQ (back.getWidth(), 256);
    ASSERT_EQ (back.getHeight(), 358);
    EXPECT_EQ (back.getPixelAt (0, 0).getAlpha(), 0);                    // outside the rounded card
    EXPECT_EQ (back.getPixelAt (10, 179), juce::Colour (0xfff6e8ca));    // cream border
    EXPECT_EQ (back.getPixelAt (22, 179), juce::Colour (0xff55191a));    // burgundy field
    EXPECT_EQ (back.getPixelAt (128, 135), juce::Colour (0xff3a1011));   // medallion, above the mark
}

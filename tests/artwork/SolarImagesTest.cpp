#include "artwork/SolarImages.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{
// A sunspot photograph whose spot-group crop is black, with one bright pixel at (20, 20) inside.
juce::Image photographWithBlackGroup()
{
    auto photo = filledImage (juce::Image::RGB, 768, 768, juce::Colour (0xffff9e40));
    photo.clear ({ 272, 442, 110, 76 }, juce::Colours::black);
    photo.setPixelAt (272 + 20, 442 + 20, juce::Colour::fromFloatRGBA (1.0f, 0.63f, 0.2f, 1.0f));
    return photo;
}
}   // namespace

TEST (SunspotMask, FeathersTheBorderAndKeepsOnlyDarkPixels)
{
    const auto mask = sunspotMask (photographWithBlackGroup());
    ASSERT_EQ (mask.getWidth(), 110);
    ASSERT_EQ (mask.getHeight(), 76);

    for (int x = 0; x < 110; ++x)
    {
        EXPECT_EQ (mask.getPixelAt (x, 0).getAlpha(), 0);
        EXPECT_EQ (mask.getPixelAt (x, 75).getAlpha(), 0);
    }
    for (int y = 0; y < 76; ++y)
    {
        EXPECT_EQ (mask.getPixelAt (0, y).getAlpha(), 0);
        EXPECT_EQ (mask.getPixelAt (109, y).getAlpha(), 0);
    }

    EXPECT_EQ (mask.getPixelAt (20, 20).getAlpha(), 0);   // green above 0.62: part of the bright disc

    for (auto [x, y] : std::initializer_list<std::pair<int, int>> { { 6, 6 }, { 55, 38 }, { 103, 69 } })
    {
        const auto pixel = mask.getPixelAt (x, y);
        EXPECT_NEAR (pixel.getFloatAlpha(), 0.89f, 0.5f / 255.0f) << x << ", " << y;
        // Stored premultiplied, so the brown comes back within a level or two.
        EXPECT_NEAR (pixel.getRed(), 0x20, 2);
        EXPECT_NEAR (pixel.getGreen(), 0x08, 2);
        EXPECT_NEAR (pixel.getBlue(), 0x06, 2);
    }
    EXPECT_LT (mask.getPixelAt (5, 38).getFloatAlpha(), 0.89f * 0.86f);   // still fading in
}

TEST (SunspotMask, EmptyOrTooSmallPhotographGivesNothing)
{
    EXPECT_FALSE (sunspotMask ({}).isValid());
    EXPECT_FALSE (sunspotMask (filledImage (juce::Image::RGB, 100, 100, juce::Colours::black)).isValid());
}

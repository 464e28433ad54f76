#include "artwork/ImageRescale.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Black and white pixels at random: any reduction that skips source pixels leaves it speckled.
juce::Image noise (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, false);
    juce::Random random (7);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixelAt (x, y, random.nextBool() ? juce::Colours::white : juce::Colours::black);
    return image;
}

float spreadOfGreens (const juce::Image& image)
{
    double sum = 0.0, sumOfSquares = 0.0;
    const double count = image.getWidth() * image.getHeight();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const double g = image.getPixelAt (x, y).getGreen();
            sum += g;
            sumOfSquares += g * g;
        }
    return (float) std::sqrt (sumOfSquares / count - (sum / count) * (sum / count));
}
}   // namespace

TEST (ImageRescale, LargeReductionsAverageInsteadOfAliasing)
{
    // A reduction to an eighth averages 64 source pixels per pixel, which leaves a spread of about
    // 16 out of 255; sampling a few of them would leave several times that.
    const struct
    {
        int from, to;
        float maxSpread;
    } rows[] { { 256, 32, 24.0f }, { 256, 50, 40.0f }, { 256, 200, 140.0f } };
    for (const auto& row : rows)
    {
        const auto reduced = rescaleHighQuality (noise (row.from), row.to, row.to);
        ASSERT_EQ (reduced.getWidth(), row.to);
        ASSERT_EQ (reduced.getHeight(), row.to);
        EXPECT_LT (spreadOfGreens (reduced), row.maxSpread) << row.from << " to " << row.to;
    }
}

TEST (ImageRescale, EmptySourceOrSizeGivesAnEmptyImage)
{
    EXPECT_FALSE (rescaleHighQuality ({}, 10, 10).isValid());
    EXPECT_FALSE (rescaleHighQuality (noise (8), 0, 10).isValid());
    EXPECT_FALSE (rescaleHighQuality (noise (8), 10, 0).isValid());
}

// The renderer paints a transformed image's last column only in part where it meets the target's
// edge; a rescale must still paint every pixel in full, or the edge shows what the memory held.
TEST (ImageRescale, AFlatPictureStaysFlatToItsLastColumnAndRow)
{
    const struct
    {
        juce::Image::PixelFormat format;
        int fromWidth, fromHeight, toWidth, toHeight;
    } rows[] {
        { juce::Image::RGB, 2048, 683, 820, 273 },   // the backdrop at the full panel's smallest size
        { juce::Image::RGB, 300, 300, 131, 77 },
        { juce::Image::ARGB, 200, 120, 333, 201 },   // enlarged
        { juce::Image::ARGB, 64, 64, 20, 20 },
    };
    const auto colour = juce::Colour (0xff3080c0);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << row.fromWidth << " x " << row.fromHeight << " to " << row.toWidth << " x "
                                         << row.toHeight);
        juce::Image flat (row.format, row.fromWidth, row.fromHeight, false);
        flat.clear (flat.getBounds(), colour);
        const auto rescaled = rescaleHighQuality (flat, row.toWidth, row.toHeight);
        ASSERT_EQ (rescaled.getBounds(), juce::Rectangle<int> (row.toWidth, row.toHeight));
        int otherPixels = 0;
        for (int y = 0; y < row.toHeight; ++y)
            for (int x = 0; x < row.toWidth; ++x)
                otherPixels += rescaled.getPixelAt (x, y) != colour ? 1 : 0;
        EXPECT_EQ (otherPixels, 0);
    }
}

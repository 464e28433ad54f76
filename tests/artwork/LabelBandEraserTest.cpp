/*
 * Runs eraseLabelBands on a picture whose colours encode their positions, so a moved or changed
 * pixel shows up as a wrong value. The fixture erases band 1 once per test; the tests then check
 * the band's one-pixel ring, its interior, and the pixels outside it. The last test covers unknown
 * bands, an empty image and a tiny one.
 */
#include "artwork/LabelBandEraser.h"

#include "TestImages.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Band 1 (the Tape title) at 2172 x 724: columns 669 to 906, rows 210 to 250.
constexpr int left = 669, right = 907, top = 210, bottom = 251;

class TapeBandErased : public testing::Test
{
protected:
    juce::Image backdrop = coordinateImage (juce::Image::RGB, 2172, 724);
    // Must stay declared after backdrop: members are initialised in declaration order, and this
    // one reads it.
    juce::Image erased = eraseLabelBands (backdrop, { 1 });
};

bool onOuterRing (int x, int y)
{
    return x == left || x == right - 1 || y == top || y == bottom - 1;
}

int rampChannel (int leftValue, int rightValue, int x)
{
    // For x = 788, t is 119 / 238 = 0.5, so reds of 156 (column 668) and 139 (column 907) give
    // 147.5, rounded to 148.
    const auto t = (x - left) / (double) (right - left);
    return (int) std::lround (leftValue + (rightValue - leftValue) * t);
}
}   // namespace

TEST_F (TapeBandErased, OuterRingKeepsItsPixels)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
        {
            if (onOuterRing (x, y))
            {
                ASSERT_EQ (erased.getPixelAt (x, y), backdrop.getPixelAt (x, y)) << x << ", " << y;
            }
        }
}

TEST_F (TapeBandErased, InteriorIsTheRampBetweenTheOutsideColours)
{
    // Leaves out the ring, which keeps its own colours, and the four pixels inside it, so only
    // rows 215 to 245 and columns 674 to 901 must match the ramp.
    for (int y = top + 5; y < bottom - 5; ++y)
    {
        const auto l = backdrop.getPixelAt (left - 1, y);
        const auto r = backdrop.getPixelAt (right, y);
        for (int x = left + 5; x < right - 5; ++x)
        {
            const auto p = erased.getPixelAt (x, y);
            ASSERT_NEAR (p.getRed(), rampChannel (l.getRed(), r.getRed(), x), 2) << x << ", " << y;
            ASSERT_NEAR (p.getGreen(), rampChannel (l.getGreen(), r.getGreen(), x), 2) << x << ", " << y;
            ASSERT_NEAR (p.getBlue(), rampChannel (l.getBlue(), r.getBlue(), x), 2) << x << ", " << y;
        }
    }
}

TEST_F (TapeBandErased, EverythingOutsideTheBandAndTheSourceStayUntouched)
{
    // Built afresh because juce::Image copies share their pixels: had the eraser written into its
    // source, backdrop would have changed too and could not serve as the reference.
    const auto original = coordinateImage (juce::Image::RGB, 2172, 724);
    for (auto [x, y] : std::initializer_list<std::pair<int, int>> {
             { left - 1, top + 10 }, { right, top + 10 }, { left + 10, top - 1 }, { left + 10, bottom }, { 100, 100 } })
        EXPECT_EQ (erased.getPixelAt (x, y), backdrop.getPixelAt (x, y)) << x << ", " << y;
    EXPECT_EQ (backdrop.getPixelAt (left + 20, top + 20), original.getPixelAt (left + 20, top + 20));
    EXPECT_NE (erased.getPixelData(), backdrop.getPixelData());
}

TEST (LabelBandEraser, UnknownBandsAndEmptyImagesAreHarmless)
{
    const auto backdrop = coordinateImage (juce::Image::RGB, 2172, 724);
    const auto erased = eraseLabelBands (backdrop, { -1, 7, 99 });
    // This point lies inside band 1, so it would change if an unknown number fell back to that
    // band.
    EXPECT_EQ (erased.getPixelAt (700, 220), backdrop.getPixelAt (700, 220));
    EXPECT_FALSE (eraseLabelBands ({}, { 0, 1 }).isValid());

    // A picture too small for the band's position still erases safely.
    EXPECT_EQ (eraseLabelBands (coordinateImage (juce::Image::RGB, 4, 3), { 0, 1, 2, 3, 4, 5, 6 }).getWidth(), 4);
}

/*
 * Checks each cutting function by content: the source is a coordinateImage, so a cut's pixels tell
 * which position they came from. expectCutOf compares a cut's size and two opposite corners with
 * the expected pixel rectangle. The expected numbers hold only for the source sizes used here.
 * Indices out of range and empty sources must give invalid images.
 */
#include "artwork/ArtworkGeometry.h"
#include "artwork/SolarImages.h"
#include "artwork/SpriteCuts.h"

#include "TestImages.h"

#include <gtest/gtest.h>

namespace
{
struct ExpectedCut
{
    const char* what;
    juce::Image image;
    juce::Rectangle<int> pixels;   // where in the 2172 x 724 sheet it must come from
};

// The right size with both corners in place rules out a shifted or scaled cut. A failed ASSERT
// leaves only this helper, so the caller goes on to its next cut.
void expectCutOf (const ExpectedCut& cut)
{
    SCOPED_TRACE (cut.what);
    ASSERT_EQ (cut.image.getWidth(), cut.pixels.getWidth());
    ASSERT_EQ (cut.image.getHeight(), cut.pixels.getHeight());
    EXPECT_EQ (positionEncodedIn (cut.image.getPixelAt (0, 0)), cut.pixels.getPosition());
    // Right and bottom are exclusive, hence the step back by one: { 400, 247, 224, 180 } ends at
    // pixel (623, 426), stored as red 111, green 170, blue 33.
    EXPECT_EQ (positionEncodedIn (cut.image.getPixelAt (cut.pixels.getWidth() - 1, cut.pixels.getHeight() - 1)),
               cut.pixels.getBottomRight() - juce::Point<int> (1, 1));
}
}   // namespace

TEST (SpriteCuts, SheetCutsLandOnTheirPixels)
{
    const auto sheet = coordinateImage (juce::Image::ARGB, 2172, 724);
    const ExpectedCut cuts[] = {
        { "Body", cutSprite (sheet, sectionArtRects[0]), { 400, 247, 224, 180 } },
        { "Tape", cutSprite (sheet, sectionArtRects[1]), { 651, 261, 279, 175 } },
        { "Sheen", cutSprite (sheet, sectionArtRects[2]), { 954, 247, 235, 177 } },
        { "Attack", cutSprite (sheet, sectionArtRects[3]), { 1213, 248, 242, 173 } },
        { "Density", cutSprite (sheet, sectionArtRects[4]), { 1484, 247, 245, 175 } },
        { "reel 0", cutSprite (sheet, reelRects[0]), { 654, 264, 133, 133 } },
        { "reel 1", cutSprite (sheet, reelRects[1]), { 793, 264, 133, 133 } },
        { "fader cap", cutSprite (sheet, faderCapRect), { 1799, 367, 48, 47 } },
    };
    for (const auto& cut : cuts)
        expectCutOf (cut);
}

TEST (SpriteCuts, ColumnsEncloseWholePixelsAndAreCopies)
{
    const auto backdrop = coordinateImage (juce::Image::RGB, 2172, 724);
    const juce::Rectangle<int> expected[] = {
        { 387, 206, 243, 387 },  { 641, 206, 294, 387 },  { 947, 206, 246, 387 },
        { 1203, 206, 261, 387 }, { 1474, 206, 260, 387 },
    };
    for (int k = 0; k < 5; ++k)
    {
        const auto column = cutSectionColumn (backdrop, k);
        expectCutOf ({ "column", column, expected[k] });
        EXPECT_NE (column.getPixelData(), backdrop.getPixelData());
    }
    // Valid columns are 0 to 4; these are the first index past either end.
    EXPECT_FALSE (cutSectionColumn (backdrop, 5).isValid());
    EXPECT_FALSE (cutSectionColumn (backdrop, -1).isValid());
}

TEST (SpriteCuts, LedCellsAndFilmstripFramesAre192PixelCells)
{
    // Four cells in a 2 x 2 grid: the first index picks the column, the second the row.
    const auto leds = coordinateImage (juce::Image::ARGB, 384, 384);
    expectCutOf ({ "lamp off", ledCell (leds, 0, 0), { 0, 0, 192, 192 } });
    expectCutOf ({ "lamp on", ledCell (leds, 1, 0), { 192, 0, 192, 192 } });
    expectCutOf ({ "segment off", ledCell (leds, 0, 1), { 0, 192, 192, 192 } });
    expectCutOf ({ "segment on", ledCell (leds, 1, 1), { 192, 192, 192, 192 } });

    // 1152 / 192 gives six frames per row, counted row by row: frame 7 is column 1, row 1, and
    // frame 35 is column 5, row 5, the last.
    const auto strip = coordinateImage (juce::Image::ARGB, 1152, 1152);
    expectCutOf ({ "frame 7", filmstripFrame (strip, 7), { 192, 192, 192, 192 } });
    expectCutOf ({ "frame 35", filmstripFrame (strip, 35), { 960, 960, 192, 192 } });
    EXPECT_EQ (filmstripFrames (strip).size(), 36u);
    EXPECT_FALSE (filmstripFrame (strip, 36).isValid());
}

TEST (SpriteCuts, EmptySourcesGiveEmptyImages)
{
    EXPECT_FALSE (cutSprite ({}, sectionArtRects[0]).isValid());
    EXPECT_FALSE (cutSectionColumn ({}, 1).isValid());
    EXPECT_FALSE (ledCell ({}, 0, 0).isValid());
    EXPECT_FALSE (filmstripFrame ({}, 0).isValid());
}

// Headless paints of both layouts, checked in pixels and in what the paint drew.
#include "PaintRecorder.h"
#include "PanelPose.h"

#include "editor/layout/FullPanel.h"
#include "editor/painting/PanelFonts.h"

namespace
{
// The text colours double as search keys for glyphsOfColour, so texts that share one come back
// together. companyInk is shared by the two lines at the foot of the panel, which are told apart
// by their typeface.
const juce::Colour titleOn { 0xFFF9E6C6 }, titleOff { 0xFFA7A29A };
const juce::Colour makerInk { 0xFF392515 }, companyInk { 0xFF553818 }, offInk { 0xFFA9A9A9 };
const juce::Colour columnFrame { 0xFF8E623B }, sectionVeil { 0xFF454545 }, limiterVeil { 0xFF272622 };
const juce::Colour limiterLabelOff { 0xFF34302B };

// Channel by channel within a tolerance, alpha included.
::testing::AssertionResult coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    const int differences[] { actual.getAlpha() - expected.getAlpha(), actual.getRed() - expected.getRed(),
                              actual.getGreen() - expected.getGreen(), actual.getBlue() - expected.getBlue() };
    for (auto d : differences)
        if (std::abs (d) > tolerance)
            return ::testing::AssertionFailure()
                << actual.toDisplayString (true) << " is not " << expected.toDisplayString (true);
    return ::testing::AssertionSuccess();
}

// An opaque colour under a veil of the given colour and alpha, as the renderer blends 8-bit values.
juce::Colour veiled (juce::Colour under, juce::Colour veil, float alpha)
{
    // A channel of 200 under the section veil at 0.8 becomes 0.2 * 200 + 0.8 * 69, about 95.
    return under.overlaidWith (veil.withAlpha (alpha));
}

::testing::AssertionResult inkCentredIn (const std::vector<PaintLog::Glyph>& glyphs, juce::Rectangle<int> box)
{
    // Reported on its own because inkBounds of no glyphs is an empty rectangle at (0, 0), and
    // judging that would say nothing about a missing text.
    if (glyphs.empty())
        return ::testing::AssertionFailure() << "no glyphs";
    const auto ink = inkBounds (glyphs);
    if (! box.toFloat().expanded (1.0f).contains (ink))
        return ::testing::AssertionFailure() << "ink " << ink.toString() << " outside " << box.toString();
    // Centring is judged across only; vertically the ink just has to lie within the box, give or
    // take a pixel.
    if (std::abs (ink.getCentreX() - box.toFloat().getCentreX()) > 1.5f)
        return ::testing::AssertionFailure() << "ink " << ink.toString() << " not centred in " << box.toString();
    return ::testing::AssertionSuccess();
}

std::vector<PaintLog::Glyph> inFace (const std::vector<PaintLog::Glyph>& glyphs, bool bold)
{
    // Typefaces are compared by pointer, so a match needs the text to be drawn with the very
    // object panelTypeface returns, not an equal one.
    std::vector<PaintLog::Glyph> found;
    for (const auto& glyph : glyphs)
        if (glyph.typeface == panelTypeface (bold))
            found.push_back (glyph);
    return found;
}

// The shipped panel at its initial 330 x 440, the section on or switched off and settled.
struct TapePanel : ::testing::TestWithParam<bool>
{
    // Static, so that the plain TEST cases can call it without the parameter of the fixture. Each
    // call builds its own panel, so a parameter set for one paint does not carry over to the next.
    static RecordedPaint paintWithSection (bool on)
    {
        PanelUnderTest panel (tapeVariant);
        // A new panel is taken to have the section on, so only the off case sets the parameter,
        // and it does so before settle lets the fade finish.
        if (! on)
            setParameter (panel, "tape_enabled", 0.0f);
        settle (panel);
        return recordPaint (*panel.editor);
    }

    const juce::Rectangle<int> window { 57, 104, 219, 138 };
};
}   // namespace

TEST (TapePanelPaint, TextsAreWrittenCentredInTheirBoxes)
{
    const auto on = TapePanel::paintWithSection (true);
    // The text only labels a failure; glyphs are picked by colour and weight, then checked against
    // the box as one group.
    const struct
    {
        const char* text;
        juce::Colour colour;
        bool bold;
        juce::Rectangle<int> box;
    } rows[] {
        { "TAPE", titleOn, true, { 72, 72, 187, 33 } },
        { "TOVREL BRANNOCH", makerInk, true, { 0, 28, 330, 20 } },
        { "Corvane", companyInk, true, { 0, 386, 330, 14 } },
        { "hint", companyInk, false, { 0, 403, 330, 13 } },
    };
    for (const auto& row : rows)
        EXPECT_TRUE (inkCentredIn (inFace (on.log.glyphsOfColour (row.colour), row.bold), row.box)) << row.text;
}

TEST (TapePanelPaint, SwitchingOffVeilsTheColumnInsideItsRoundedCornersOnly)
{
    const auto on = TapePanel::paintWithSection (true);
    const auto off = TapePanel::paintWithSection (false);

    // Column pixels clear of the window, the title and the dial: under the veil at 0.8.
    for (auto point : { juce::Point<int> { 53, 300 }, { 270, 250 }, { 60, 70 }, { 275, 360 } })
        EXPECT_TRUE (coloursMatch (off.image.getPixelAt (point.x, point.y),
                                   veiled (on.image.getPixelAt (point.x, point.y), sectionVeil, 0.8f)))
            << point.toString();

    // The column's corner pixel lies outside the rounded clip: the frame shows, unveiled, both ways.
    for (const auto* paint : { &on, &off })
        EXPECT_TRUE (coloursMatch (paint->image.getPixelAt (50, 62), columnFrame, 1));
}

TEST_P (TapePanel, TitleTurnsGreyAndOffShowsOnlyWhenSwitchedOff)
{
    const bool on = GetParam();
    const auto paint = paintWithSection (on);

    // Exactly one of the two title colours may appear, so a title caught halfway through its fade,
    // in neither colour, fails here.
    EXPECT_EQ (paint.log.glyphsOfColour (titleOn).empty(), ! on);
    EXPECT_EQ (paint.log.glyphsOfColour (titleOff).empty(), on);

    const auto offGlyphs = paint.log.glyphsOfColour (offInk);
    if (on)
    {
        EXPECT_TRUE (offGlyphs.empty());
    }
    else
    {
        EXPECT_EQ (offGlyphs.size(), 3u);
        EXPECT_TRUE (inkCentredIn (offGlyphs, window));
    }
}

TEST_P (TapePanel, ReelsAndLampsShowOnlyWhileTheSectionIsOn)
{
    const bool on = GetParam();
    PanelUnderTest panel (tapeVariant);
    if (! on)
        setParameter (panel, "tape_enabled", 0.0f);
    setParameter (panel, "heat", 0.0f);
    settle (panel);
    // Read from the reference drawing, where the reels and lamps reach the renderer as themselves.
    panel.editor->getLayout().setPreparedDrawing (false);
    const auto paint = recordPaint (*panel.editor);
    // drawsOf matches by shared pixel data, so the window's own pictures are needed here; another
    // image with equal pixels would not match.
    const auto& images = windowOf<TapeWindow> (*panel.editor, SectionId::tape).pictures();

    // With the amount at 0 the reels rest at full opacity and only the off lamps show.
    const std::pair<const juce::Image*, juce::Rectangle<int>> expected[] {
        { &images.reels[0], { 60, 107, 104, 104 } },
        { &images.reels[1], { 169, 107, 104, 104 } },
    };
    for (const auto& [image, bounds] : expected)
    {
        const auto draws = paint.log.drawsOf (*image);
        ASSERT_EQ (draws.size(), on ? 1u : 0u);
        if (on)
        {
            EXPECT_FLOAT_EQ (draws[0].opacity, 1.0f);
            // Rounds outwards to whole pixels, so a picture at 60.2 to 163.8 counts as 60 to 164.
            EXPECT_EQ (draws[0].bounds.getSmallestIntegerContainer(), bounds);
        }
    }
    // Both lamps use one image, so two draws of it mean two lamps, and none may be lit while the
    // amount is 0.
    EXPECT_EQ (paint.log.drawsOf (images.lampOff).size(), on ? 2u : 0u);
    EXPECT_TRUE (paint.log.drawsOf (images.lampOn).empty());
}

INSTANTIATE_TEST_SUITE_P (OnAndOff, TapePanel, ::testing::Bool(),
                          [] (const auto& info) { return info.param ? "SectionOn" : "SectionOff"; });

//==============================================================================
namespace
{
struct FullPanelFixture
{
    FullPanelFixture() { settle (panel); }

    void switchLimiter (bool on)
    {
        setParameter (panel, "limiter_enabled", on ? 1.0f : 0.0f);
        settle (panel);
    }

    HexleyEditor& editor() { return *panel.editor; }
    const PanelImages& images() { return panel.editor->getImages(); }

    PanelUnderTest panel { fullVariant };
};
}   // namespace

TEST (FullPanelPaint, LimiterOffVeilsItsAreaAndDimsTheLabels)
{
    FullPanelFixture full;
    full.switchLimiter (false);
    const auto paint = recordPaint (full.editor());

    // Backdrop pixels of the limiter area clear of its controls and labels.
    for (auto point : { juce::Point<int> { 1000, 125 }, { 1145, 320 }, { 1040, 320 } })
        EXPECT_TRUE (
            coloursMatch (paint.image.getPixelAt (point.x, point.y),
                          veiled (full.images().scaledBackdrop.getPixelAt (point.x, point.y), limiterVeil, 0.39f)))
            << point.toString();

    // THRESHOLD, then RELEASE, each in its own box.
    const auto labels = paint.log.glyphsOfColour (limiterLabelOff);
    // THRESHOLD has 9 letters and RELEASE 7, and the log keeps painting order, so the first 9
    // glyphs are the first label. The assert also keeps the iterators below within the vector.
    ASSERT_EQ (labels.size(), 16u);
    EXPECT_TRUE (
        inkCentredIn ({ labels.begin(), labels.begin() + 9 }, full.editor().mapFromDesign (1666, 250, 109, 31)));
    EXPECT_TRUE (inkCentredIn ({ labels.begin() + 9, labels.end() }, full.editor().mapFromDesign (1787, 250, 92, 31)));
}

TEST (FullPanelPaint, MeterLightsItsSegmentsFromTheBottom)
{
    // The lit height is meterLevel * 2.1 * 14 segments: 0.25 gives 7.35, which is seven full
    // segments and an eighth at 0.35. At 1 / 2.1 all 14 are full, and 0.9 would give 26.5 but
    // stops at 14. With the limiter off the level is ignored and the dark segments fade to 0.45.
    const struct
    {
        bool limiterOn;
        float meterLevel;
        std::vector<float> litOpacities;   // segment 0 upwards; the rest stay dark
        float darkOpacity;
    } rows[] {
        { false, 0.25f, {}, 0.45f },
        { true, 0.0f, {}, 1.0f },
        { true, 0.25f, { 1, 1, 1, 1, 1, 1, 1, 0.35f }, 1.0f },
        { true, 1.0f / 2.1f, std::vector<float> (14, 1.0f), 1.0f },
        { true, 0.9f, std::vector<float> (14, 1.0f), 1.0f },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "limiter " << row.limiterOn << ", meterLevel " << row.meterLevel);
        FullPanelFixture full;
        full.switchLimiter (row.limiterOn);
        // Set after switchLimiter and right before the paint, because a tick in between could move
        // the level on.
        full.editor().getAnimation().meterLevel = row.meterLevel;
        const auto paint = recordPaint (full.editor());

        // The dark picture is drawn for all 14 segments whatever the level, so it gives the
        // reference places for the lit ones.
        const auto dark = paint.log.drawsOf (full.images().segmentOffImage);
        ASSERT_EQ (dark.size(), 14u);
        for (const auto& segment : dark)
        {
            EXPECT_NEAR (segment.opacity, row.darkOpacity, 0.005f);
            EXPECT_TRUE (full.editor().getFullPanel()->getMeterRect().toFloat().expanded (4.0f).contains (
                segment.bounds.getCentre()));
        }
        // y grows downwards, so falling values show that the log runs from the bottom segment up
        // and that index i below means segment i.
        for (size_t i = 1; i < dark.size(); ++i)
            EXPECT_LT (dark[i].bounds.getCentreY(), dark[i - 1].bounds.getCentreY());

        auto lit = paint.log.drawsOf (full.images().segmentOnImage);
        const auto red = paint.log.drawsOf (full.images().redSegmentImage);
        const bool topLit = row.litOpacities.size() == 14;
        ASSERT_EQ (red.size(), topLit ? 1u : 0u);
        if (topLit)
        {
            EXPECT_GE (red[0].opacity, 0.995f);
            EXPECT_EQ (red[0].bounds, dark[13].bounds);
            // This puts the red segment at index 13, in line with dark[13], so one loop can
            // compare opacities and places.
            lit.push_back (red[0]);
        }
        ASSERT_EQ (lit.size(), row.litOpacities.size());
        for (size_t i = 0; i < lit.size(); ++i)
        {
            EXPECT_NEAR (lit[i].opacity, row.litOpacities[i], 0.01f) << "segment " << i;
            EXPECT_EQ (lit[i].bounds, dark[i].bounds) << "segment " << i;
        }
    }
}

TEST (FullPanelPaint, TopSegmentShowsRed)
{
    FullPanelFixture full;
    full.switchLimiter (true);
    // 0.5 * 2.1 * 14 is 14.7, enough to light the top segment in full.
    full.editor().getAnimation().meterLevel = 0.5f;
    const auto paint = recordPaint (full.editor());
    const auto top = paint.log.drawsOf (full.images().redSegmentImage).at (0).bounds.getCentre().roundToInt();
    // The amber image covers segments 0 to 12 when the top is lit, so index 12 is the one directly
    // below the red.
    const auto below = paint.log.drawsOf (full.images().segmentOnImage).at (12).bounds.getCentre().roundToInt();

    const auto red = paint.image.getPixelAt (top.x, top.y), amber = paint.image.getPixelAt (below.x, below.y);
    EXPECT_GT (red.getRed(), 2 * red.getGreen()) << red.toDisplayString (true);
    EXPECT_GT (amber.getGreen(), red.getGreen()) << amber.toDisplayString (true);
}

TEST (FullPanelPaint, CardShowsTheRightFaceThroughItsCycle)
{
    // A change of face takes 0.64 s from 20 s on, so 20.192 is 30 percent into it and 20.3 about
    // 47 percent. The return begins at 24.14, which puts 24.3 a quarter of the way in.
    const struct
    {
        float clock;
        bool front, back, atRest;
    } rows[] {
        { 10.0f, true, false, true },     // the front at rest
        { 20.192f, true, true, false },   // the back dropping in over the front
        { 20.3f, false, true, false },    // the front has lifted away
        { 22.0f, false, true, true },     // the back at rest
        { 24.3f, true, true, false },     // turning back to the front
    };

    FullPanelFixture full;
    const auto cardBox = full.editor().mapFromDesign (146, 190, 125, 175);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "cardClock " << row.clock);
        full.editor().getAnimation().cardClock = row.clock;
        const auto paint = recordPaint (full.editor());
        const auto front = paint.log.drawsOf (full.images().cardFrontImage);
        const auto back = paint.log.drawsOf (full.images().cardBackImage);

        EXPECT_EQ (! front.empty(), row.front);
        EXPECT_EQ (! back.empty(), row.back);
        if (row.atRest)
        {
            const auto& resting = row.front ? front : back;
            ASSERT_EQ (resting.size(), 1u);
            EXPECT_FLOAT_EQ (resting[0].opacity, 1.0f);
            EXPECT_EQ (resting[0].bounds.getSmallestIntegerContainer(), cardBox);
        }
    }

    // While both show, the arriving back is drawn over the leaving front.
    full.editor().getAnimation().cardClock = 20.192f;
    const auto drawn = recordPaint (full.editor()).log.images;
    const auto isFront = [&] (const PaintLog::DrawnImage& d) { return d.image == full.images().cardFrontImage; };
    const auto isBack = [&] (const PaintLog::DrawnImage& d) { return d.image == full.images().cardBackImage; };
    // base() of a reverse iterator points one past the element found, so lastFront - 1 is the last
    // draw of the front. With no front it equals begin(), which the first assert catches before
    // the subtraction.
    const auto lastFront = std::find_if (drawn.rbegin(), drawn.rend(), isFront).base();
    const auto firstBack = std::find_if (drawn.begin(), drawn.end(), isBack);
    ASSERT_NE (lastFront, drawn.begin());
    ASSERT_NE (firstBack, drawn.end());
    EXPECT_LT (lastFront - 1, firstBack);
}

TEST (FullPanelPaint, BadgeLedRestsDimAndTheInputLedStaysLit)
{
    FullPanelFixture full;
    auto& animation = full.editor().getAnimation();
    const auto badgeLed = full.editor().mapFromDesign (1561, 587, 16, 16);
    const auto inputLed = full.editor().mapFromDesign (187, 543, 39, 38);
    // The third row has a flash of 0.0005, which is too faint to be drawn at all, while 0.4 gives
    // one red draw.
    const struct
    {
        float blink, overFlash;
        size_t badgeRed, inputRed;
    } rows[] { { 0.0f, 0.0f, 0, 0 }, { 0.6f, 0.0f, 1, 0 }, { 0.0f, 0.0005f, 0, 0 }, { 0.0f, 0.4f, 0, 1 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (testing::Message() << "blink " << row.blink << ", overFlash " << row.overFlash);
        animation.blinkLevel = row.blink;
        animation.overFlash = row.overFlash;
        const auto paint = recordPaint (full.editor());

        const auto badgeLamp = paint.log.drawsOf (full.images().lampOffImage, badgeLed);
        ASSERT_EQ (badgeLamp.size(), 1u);
        EXPECT_NEAR (badgeLamp[0].opacity, 0.72f, 0.005f);
        const auto inputLamp = paint.log.drawsOf (full.images().lampOnImage, inputLed);
        ASSERT_EQ (inputLamp.size(), 1u);
        EXPECT_FLOAT_EQ (inputLamp[0].opacity, 1.0f);

        // The red lamp image serves both LEDs, so each search is narrowed to one LED's area.
        const auto badgeRed = paint.log.drawsOf (full.images().redLampImage, badgeLed);
        const auto inputRed = paint.log.drawsOf (full.images().redLampImage, inputLed);
        ASSERT_EQ (badgeRed.size(), row.badgeRed);
        ASSERT_EQ (inputRed.size(), row.inputRed);
        for (const auto& red : badgeRed)
            EXPECT_NEAR (red.opacity, row.blink, 0.005f);
        for (const auto& red : inputRed)
            EXPECT_NEAR (red.opacity, row.overFlash, 0.005f);
    }
}

namespace
{
// Mean difference between horizontally neighbouring pixels: how much fine grain an area shows.
float grainOf (const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x + 1 < area.getRight(); ++x)
        {
            const auto a = pixels.getPixelColour (x, y), b = pixels.getPixelColour (x + 1, y);
            // Adds the steps of the three channels: (10, 10, 10) beside (12, 11, 10) adds 3.
            sum += std::abs (a.getRed() - b.getRed()) + std::abs (a.getGreen() - b.getGreen())
                + std::abs (a.getBlue() - b.getBlue());
        }
    // Each row of w pixels has w - 1 pairs, so for 40 x 40 pixels the sum is divided by 39 * 40 =
    // 1560. The area has to be at least two pixels wide and one high.
    return (float) (sum / ((area.getWidth() - 1) * area.getHeight()));
}
}   // namespace

// On a screen of display scale 2 the backdrop is copied from one made at the screen's pixels for
// the editor's size, not enlarged from the editor-sized one, which would blur the panel's grain.
TEST (FullPanelPaint, HighDensityScreensGetTheBackdropAtTheirPixels)
{
    FullPanelFixture full;
    full.switchLimiter (true);   // no veil over the area measured
    const auto paint = recordPaint (full.editor(), 2.0f);
    // The editor is 1200 x 400 here, so twice its size is expected.
    EXPECT_EQ (full.images().displayBackdrop.getBounds(), juce::Rectangle<int> (0, 0, 2400, 800));

    // This is the blurred case for comparison: the editor-sized backdrop stretched by 2, whose
    // neighbouring pixels are interpolated and so differ less.
    juce::Image enlarged (juce::Image::ARGB, 2400, 800, true);
    {
        juce::Graphics g (enlarged);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.drawImageAt (full.images().scaledBackdrop, 0, 0);
    }
    const juce::Rectangle<int> limiterPanel (2 * 985, 2 * 130, 2 * 20,
                                             2 * 20);   // limiter area, between title and labels
    // The ratio is tested, not a fixed grain, so the check does not depend on how coarse the
    // backdrop picture is.
    EXPECT_GT (grainOf (paint.image, limiterPanel), 1.3f * grainOf (enlarged, limiterPanel));
}

// Every single-section product at the sizes it opens and grows to: the title's ink lies wholly
// above its window, never on the window's frame (the other sections' windows start higher than
// Tape's).
TEST (SingleSectionPanelPaint, TheTitleStaysClearOfTheWindow)
{
    for (const auto& row : sectionTable)
        for (const auto& [width, height] : { std::pair { 240, 320 }, { 330, 440 }, { 660, 880 } })
        {
            // The row's index is the product's variant number, so each section is tested in its
            // own single-section panel.
            PanelUnderTest panel ((int) indexOf (row.id));
            // Sized before settle, so that the layout and the images belong to the new size when
            // the paint is taken.
            panel.editor->setSize (width, height);
            settle (panel);
            const auto paint = recordPaint (*panel.editor);
            const auto title = inFace (paint.log.glyphsOfColour (titleOn), true);
            // Needed before the comparison: with no glyphs inkBounds has its bottom at 0, which
            // would pass as above the window.
            ASSERT_FALSE (title.empty()) << row.title;
            const auto window = panel.editor->getSectionRect (row.id).toFloat();
            EXPECT_LT (inkBounds (title).getBottom(), window.getY())
                << row.title << " at " << width << " x " << height << ": ink " << inkBounds (title).toString()
                << ", window " << window.toString();
        }
}

// The section windows stay inside their rectangles, a clipped paint stays inside its clip, and
// the windows' own edge cases.
#include "PaintRecorder.h"
#include "PanelPose.h"

#include "editor/layout/FullPanel.h"

namespace
{
// The renderer's scaled image fills come out a level or two apart when the clip around them
// changes (at the ends of spans); anything drawn where it should not be differs far more.
constexpr int clipNoise = 3;

// Pixels that differ by more than the tolerance in any channel, inside or outside a region.
int countDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> region, bool inside,
                      int tolerance = clipNoise)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (region.contains (x, y) != inside)
                continue;
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            const int d = std::max ({ std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                      std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
            count += d > tolerance ? 1 : 0;
        }
    return count;
}

// The panel painted with one region left out of the clip, so that its window is never drawn.
juce::Image paintWithout (juce::Component& editor, juce::Rectangle<int> region)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    g.excludeClipRegion (region);
    editor.paintEntireComponent (g, true);
    return image;
}

struct WindowCase
{
    int variant;
    SectionId section;
};

std::string caseName (const WindowCase& c)
{
    return std::string (c.variant < 0 ? "Full" : "Single") + sectionInfo (c.section).displayName;
}
}   // namespace

class SectionWindowBounds : public ::testing::TestWithParam<WindowCase>
{
};

TEST_P (SectionWindowBounds, EverythingMovingStaysInsideTheWindow)
{
    PanelUnderTest panel (GetParam().variant);
    settle (panel);
    poseEverythingMoving (panel);
    auto& editor = *panel.editor;
    const auto window = editor.getSectionRect (GetParam().section);
    ASSERT_FALSE (window.isEmpty());

    const auto withWindow = recordPaint (editor).image;
    const auto withoutWindow = paintWithout (editor, window);
    EXPECT_EQ (countDifferences (withWindow, withoutWindow, window, false), 0);
}

INSTANTIATE_TEST_SUITE_P (
    AllWindows, SectionWindowBounds,
    ::testing::Values (WindowCase { fullVariant, SectionId::body }, WindowCase { fullVariant, SectionId::tape },
                       WindowCase { fullVariant, SectionId::sheen }, WindowCase { fullVariant, SectionId::attack },
                       WindowCase { fullVariant, SectionId::density }, WindowCase { tapeVariant, SectionId::tape },
                       WindowCase { 2, SectionId::sheen }, WindowCase { 3, SectionId::attack }),
    [] (const auto& info) { return caseName (info.param); });

//==============================================================================
TEST (ClippedPaint, TouchesNothingOutsideItsRegion)
{
    const juce::Colour sentinel { 0xFFFF00FF };
    for (const int variant : { tapeVariant, fullVariant })
    {
        PanelUnderTest panel (variant);
        settle (panel);
        poseEverythingMoving (panel);
        auto& editor = *panel.editor;
        const auto whole = recordPaint (editor).image;

        const auto dial = editor.getSectionDial (SectionId::tape).getBounds();
        std::vector<juce::Rectangle<int>> regions {
            editor.getSectionRect (SectionId::tape), dial, dial.withSize (7, 5), { 45, 55, 12, 12 }, { 70, 80, 9, 6 }
        };
        if (variant == fullVariant)
            regions.insert (regions.end(),
                            { editor.getFullPanel()->getMeterRect(),
                              editor.getFullPanel()->getLimiterRect(),
                              editor.mapFromDesign (115, 163, 185, 216),
                              editor.mapFromDesign (1447, 580, 136, 30),
                              { 600, 190, 7, 5 } });

        for (auto region : regions)
        {
            SCOPED_TRACE (testing::Message() << "variant " << variant << ", region " << region.toString());
            const auto clipped = paintClippedTo (editor, region, sentinel);
            juce::Image untouched (juce::Image::ARGB, whole.getWidth(), whole.getHeight(), false);
            untouched.clear (untouched.getBounds(), sentinel);
            EXPECT_EQ (countDifferences (clipped, untouched, region, false, 0), 0);
            EXPECT_EQ (countDifferences (clipped, whole, region, true), 0);
        }
    }
}

//==============================================================================
TEST (SectionWindowContent, QuietSheenAndDensityWindowsDrawNothing)
{
    for (const auto section : { SectionId::sheen, SectionId::density })
    {
        SCOPED_TRACE (sectionInfo (section).displayName);
        PanelUnderTest panel (fullVariant);
        setParameter (panel, sectionInfo (section).amountId, 0.0f);
        settle (panel);
        auto& editor = *panel.editor;
        // Nothing but the backdrop shows through the window.
        const auto window = editor.getSectionRect (section);
        const auto paint = recordPaint (editor).image.getClippedImage (window);
        const auto backdrop = editor.getImages().scaledBackdrop.getClippedImage (window);
        EXPECT_EQ (countDifferences (paint, backdrop, paint.getBounds(), true, 0), 0);
    }
}

TEST (SectionWindowContent, SheenCrossFadesItsFilmstripFrames)
{
    // At filmstrip position 30.5 the loop shows frame 34, blends in 35 and, closing the loop, frame 2.
    const struct
    {
        float amount;
        float paleOpacity, footageOpacity;   // for a weight of 1; 0 where that strip is not drawn
    } rows[] { { 1.0f, 0.0f, 1.0f }, { 0.5f, 0.566f, 0.283f } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.amount);
        PanelUnderTest panel (fullVariant);
        settle (panel);
        auto& editor = *panel.editor;
        // Which frames are drawn, at what opacity, is read from the reference drawing, where each
        // frame reaches the renderer as itself; PreparedDrawing checks the panel's own against it.
        editor.getLayout().setPreparedDrawing (false);
        editor.getSectionDial (SectionId::sheen).setDisplayedAmount (row.amount);
        auto& sheen = windowOf<SheenWindow> (editor, SectionId::sheen);
        sheen.motion.frame = 30.5f;
        const auto log = recordPaint (editor).log;
        const auto& images = sheen.pictures();

        const std::pair<int, float> frames[] { { 34, 1.0f }, { 35, 0.5f }, { 2, 0.625f }, { 33, 0.0f }, { 3, 0.0f } };
        for (const auto& [frame, weight] : frames)
        {
            SCOPED_TRACE (frame);
            const auto pale = log.drawsOf (images.paleFrames[(size_t) frame]);
            const auto footage = log.drawsOf (images.footageFrames[(size_t) frame]);
            ASSERT_EQ (pale.size(), weight > 0.0f && row.paleOpacity > 0.0f ? 1u : 0u);
            ASSERT_EQ (footage.size(), weight > 0.0f ? 1u : 0u);
            for (const auto& drawn : pale)
                EXPECT_NEAR (drawn.opacity, row.paleOpacity * weight, 0.006f);
            for (const auto& drawn : footage)
                EXPECT_NEAR (drawn.opacity, row.footageOpacity * weight, 0.006f);
        }
    }
}

TEST (SectionWindowContent, SilentAttackShowsOnlyItsCentreLine)
{
    PanelUnderTest panel (fullVariant);
    settle (panel);
    auto& editor = *panel.editor;
    const auto window = editor.getSectionRect (SectionId::attack);
    const auto quiet = recordPaint (editor).image;

    // A level but an all-zero history: a flat line on the centre line, nothing above or below.
    editor.getAnimation().levelGlow = 0.5f;
    const auto flat = recordPaint (editor).image;
    const int centreRow = juce::roundToInt ((float) window.getY() + 0.17f * (float) window.getHeight()
                                            + 0.33f * (float) window.getHeight());
    const auto band = window.withY (centreRow - 3).withHeight (7) - window.getPosition();
    const auto quietWindow = quiet.getClippedImage (window), flatWindow = flat.getClippedImage (window);
    EXPECT_EQ (countDifferences (quietWindow, flatWindow, band, false, 0), 0);
    EXPECT_GT (countDifferences (quietWindow, flatWindow, band, true, 0), window.getWidth() / 2);
}

// The panel's own way of painting (the layers that change only with the size copied from pictures
// at the screen's pixels, the windows' images sampled here) against the reference: everything
// drawn afresh through the renderer, at the same state, size and display scale.
#include "PaintRecorder.h"
#include "PanelPose.h"

namespace
{

// Sampling rounds exactly as the renderer's bilinear fill inside an image; along an image's outer
// ring it fades out where the renderer clamps and clips, and the renderer's spans come out a level
// or two apart where a clip changes. Those are the only differences allowed.
constexpr int levelTolerance = 3;

// The largest difference of any pixel in any channel, alpha included.
int largestDifference (const juce::Image& a, const juce::Image& b)
{
    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            largest = std::max ({ largest, std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                  std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) });
        }
    return largest;
}

// The reels' prepared frames turn in steps of two degrees.
constexpr float reelStep = 2.0f;

float roundedToStep (float radians, float step)
{
    return juce::degreesToRadians (step * std::round (juce::radiansToDegrees (radians) / step));
}

juce::Image paintOf (HexleyEditor& editor, float scale, bool prepared)
{
    editor.getLayout().setPreparedDrawing (prepared);
    // Twice, so that the prepared pictures are made by the first paint and copied by the second.
    recordPaint (editor, scale);
    return recordPaint (editor, scale).image;
}

enum class Pose
{
    settled,            // sections on at their defaults, after the timer settled
    everythingMoving,   // every window busy, half switched off
    switchedOff         // the section switched off and settled
};

struct Case
{
    int variant;
    int width, height;
    float scale;
    Pose pose;
};
}   // namespace

TEST (PreparedDrawing, MatchesTheReferenceDrawing)
{
    const Case cases[] {
        { tapeVariant, 330, 440, 1.0f, Pose::settled },
        { tapeVariant, 330, 440, 2.0f, Pose::everythingMoving },
        { tapeVariant, 660, 880, 1.0f, Pose::switchedOff },
        { tapeVariant, 240, 320, 2.0f, Pose::everythingMoving },
        { 0, 330, 440, 2.0f, Pose::everythingMoving },   // Body
        { 2, 330, 440, 1.0f, Pose::everythingMoving },   // Sheen
        { 3, 660, 880, 1.0f, Pose::everythingMoving },   // Attack
        { 4, 240, 320, 2.0f, Pose::settled },            // Density
        { fullVariant, 1200, 400, 1.0f, Pose::everythingMoving },
        { fullVariant, 1200, 400, 2.0f, Pose::settled },
        { fullVariant, 820, 273, 2.0f, Pose::everythingMoving },
        { fullVariant, 1920, 640, 1.0f, Pose::switchedOff },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "variant " << c.variant << " at " << c.width << " x " << c.height
                                         << ", scale " << c.scale << ", pose " << (int) c.pose);
        PanelUnderTest panel (c.variant);
        panel.editor->setSize (c.width, c.height);
        if (c.pose == Pose::switchedOff)
            for (const auto& row : sectionTable)
                if (panel.processor.getParameterTree().getParameter (row.enabledId) != nullptr)
                    setParameter (panel, row.enabledId, 0.0f);
        settle (panel);
        if (c.pose == Pose::everythingMoving)
            poseEverythingMoving (panel);
        // The reels at two degrees and the sun at a tenth of one, the steps their prepared
        // pictures turn by (ReelsShowTheNearestStep checks the reels' angles between).
        if (auto* tape = shownWindow<TapeWindow> (*panel.editor, SectionId::tape))
            tape->motion.reelAngle = roundedToStep (tape->motion.reelAngle, reelStep);
        if (auto* sheen = shownWindow<SheenWindow> (*panel.editor, SectionId::sheen))
            sheen->motion.angle = roundedToStep (sheen->motion.angle, 0.1f);

        const auto reference = paintOf (*panel.editor, c.scale, false);
        const auto prepared = paintOf (*panel.editor, c.scale, true);
        ASSERT_EQ (prepared.getBounds(), reference.getBounds());
        EXPECT_LE (largestDifference (prepared, reference), levelTolerance);
    }
}

// A reel turned between its frames' steps shows the nearest step's frame, exactly: the angle is
// off by at most a degree, and the picture is the reference's at that step.
TEST (PreparedDrawing, ReelsShowTheNearestStep)
{
    const float between[] { 57.3f, 56.99f, 212.7f, -30.4f, 359.6f };
    PanelUnderTest panel (tapeVariant);
    panel.editor->setSize (330, 440);
    settle (panel);
    poseEverythingMoving (panel);
    auto& reelAngle = windowOf<TapeWindow> (*panel.editor, SectionId::tape).motion.reelAngle;
    for (float degrees : between)
    {
        SCOPED_TRACE (testing::Message() << degrees << " degrees");
        reelAngle = juce::degreesToRadians (degrees);
        const auto prepared = paintOf (*panel.editor, 1.0f, true);
        reelAngle = roundedToStep (reelAngle, reelStep);
        const auto reference = paintOf (*panel.editor, 1.0f, false);
        EXPECT_LE (largestDifference (prepared, reference), levelTolerance);
    }
}

// With audio playing, a tick asks for only parts of the panel. Painting just those over the last
// picture must give the picture a whole paint gives: nothing that changed is left out.
TEST (PreparedDrawing, RepaintingTheRequestedRegionsGivesTheWholePicture)
{
    const Case cases[] {
        { tapeVariant, 330, 440, 1.0f, Pose::settled },
        { tapeVariant, 330, 440, 2.0f, Pose::settled },
        { fullVariant, 1200, 400, 1.0f, Pose::settled },
        { fullVariant, 820, 273, 2.0f, Pose::settled },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "variant " << c.variant << " at " << c.width << " x " << c.height
                                         << ", scale " << c.scale);
        PanelUnderTest panel (c.variant);
        panel.editor->setSize (c.width, c.height);
        for (const auto& row : sectionTable)
            if (panel.processor.getParameterTree().getParameter (row.amountId) != nullptr)
                setParameter (panel, row.amountId, 0.6f);
        settle (panel);
        auto picture = paintOf (*panel.editor, c.scale, true);
        const auto& reels = windowOf<TapeWindow> (*panel.editor, SectionId::tape).motion;
        const float startAngle = reels.reelAngle;

        for (int tick = 0; tick < 40; ++tick)
        {
            panel.repaints.clear();
            panel.processor.getLimiterReduction() = 0.1f + 0.005f * (float) tick;
            panel.publish (0.3f + 0.01f * (float) (tick % 7), 120.0f, std::fmod (0.05f * (float) tick, 1.0f));
            panel.tickAfter (1000.0 / 60.0);

            juce::RectangleList<int> requested;
            for (auto area : panel.repaints)
                requested.add (area);
            juce::Graphics g (picture);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.reduceClipRegion (requested);
            panel.editor->paintEntireComponent (g, true);
        }
        ASSERT_GT (std::abs (reels.reelAngle - startAngle), 0.2f);
        EXPECT_LE (largestDifference (picture, recordPaint (*panel.editor, c.scale).image), levelTolerance);
    }
}

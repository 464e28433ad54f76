// The moving windows as the panel composes them against the renderer's own drawing of the same
// state (the reference): every pixel of the window within 3 levels of 255 in every channel, and
// the mean difference over the window at most half a level, on both layouts and display scales.
// Sheen is held to one level more on single pixels (4 found): its turned frames stack up to six
// deep and its spots lie inside the disc, and each of those is rounded a little differently from
// the renderer's one pass (the renderer steps through a turned frame with a drift of up to a 256th
// of a pixel, and takes a spot's outline and the disc's coverage as one level).
#include "PaintRecorder.h"
#include "PanelPose.h"

#include <iostream>

namespace
{
constexpr int largestAllowed = 3;
constexpr double meanAllowed = 0.5;

// Sheen's stacked turned frames (see above).
int largestAllowedFor (SectionId id)
{
    switch (id)
    {
        case SectionId::sheen:
            return 4;
        default:
            return largestAllowed;
    }
}

struct Difference
{
    int largest = 0;
    double mean = 0.0;
};

// Over the area (screen pixels), every channel of every pixel, alpha included.
Difference differenceIn (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    Difference d;
    std::int64_t sum = 0, count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            for (const int channel : { std::abs (p.getAlpha() - q.getAlpha()), std::abs (p.getRed() - q.getRed()),
                                       std::abs (p.getGreen() - q.getGreen()), std::abs (p.getBlue() - q.getBlue()) })
            {
                d.largest = std::max (d.largest, channel);
                sum += channel;
                ++count;
            }
        }
    d.mean = count > 0 ? (double) sum / (double) count : 0.0;
    return d;
}

// One state of a window: its dial's amount and on/off level, the shared levels it follows and
// its own motion.
struct WindowState
{
    float amount, enable;
    float level, accent, high, beat;   // levelGlow, accentGlow, highGlow, beatDecay
    float phase;                       // the window's own motion: filmstrip position, sphere turn, ...
    float angle;                       // a turn, in degrees: a step of the prepared reels' and disc's
};

constexpr WindowState states[] {
    { 0.6f, 1.0f, 0.3f, 0.4f, 0.2f, 0.5f, 3.3f, 12.0f },   { 1.0f, 1.0f, 0.9f, 1.0f, 1.0f, 1.0f, 30.5f, 300.0f },
    { 0.15f, 1.0f, 0.1f, 0.0f, 0.0f, 0.0f, 12.8f, 46.0f }, { 0.8f, 0.5f, 0.6f, 0.7f, 0.5f, 0.3f, 21.2f, 190.0f },
    { 0.35f, 0.02f, 0.5f, 0.2f, 0.8f, 0.8f, 0.4f, 88.0f }, { 0.0f, 1.0f, 0.4f, 0.5f, 0.5f, 0.5f, 7.0f, 0.0f },
};

void pose (HexleyEditor& editor, SectionId id, const WindowState& s)
{
    auto& dial = editor.getSectionDial (id);
    dial.setDisplayedAmount (s.amount);
    dial.setEnableLevel (s.enable);
    auto& a = editor.getAnimation();
    a.levelGlow = s.level;
    a.pulseGlow = 0.5f * s.level;
    a.transientPeak = s.beat;
    a.accentGlow = s.accent;
    a.highGlow = s.high;
    a.beatDecay = s.beat;
    const float angle = juce::degreesToRadians (s.angle);
    if (auto* tape = shownWindow<TapeWindow> (editor, SectionId::tape))
        tape->motion.reelAngle = angle;
    if (auto* sheen = shownWindow<SheenWindow> (editor, SectionId::sheen))
        sheen->motion = { std::fmod (s.phase, 32.0f), angle, 0.3f * s.phase };
    if (auto* density = shownWindow<DensityWindow> (editor, SectionId::density))
        density->motion.travel = s.phase;
}

juce::Image paintOf (HexleyEditor& editor, float scale, bool prepared)
{
    editor.getLayout().setPreparedDrawing (prepared);
    // Twice, so that the second paint copies what the first prepared.
    recordPaint (editor, scale);
    return recordPaint (editor, scale).image;
}

struct Layout
{
    int variant;
    int width, height;
};
}   // namespace

TEST (WindowTolerance, ComposedWindowsMatchTheRenderersDrawing)
{
    const Layout layouts[] { { fullVariant, 1200, 400 },
                             { tapeVariant, 330, 440 },
                             { 0, 330, 440 },
                             { 2, 330, 440 },
                             { 3, 330, 440 },
                             { 4, 330, 440 } };
    for (const auto& layout : layouts)
    {
        PanelUnderTest panel (layout.variant);
        panel.editor->setSize (layout.width, layout.height);
        auto& record = panel.record();
        for (std::uint32_t i = 0; i < DisplayRecord::historySize; ++i)
            record.history[i] = 0.6f * std::sin (0.15f * (float) i);
        record.historyCount = (std::uint32_t) DisplayRecord::historySize;
        panel.publish (0.2f, 120.0f, 0.25f);
        settle (panel);

        for (const auto& row : sectionTable)
        {
            const auto window = panel.editor->getSectionRect (row.id);
            if (window.isEmpty())
                continue;
            for (const float scale : { 1.0f, 2.0f })
            {
                Difference worst;
                for (const auto& state : states)
                {
                    SCOPED_TRACE (testing::Message()
                                  << "variant " << layout.variant << ", " << row.displayName << ", scale " << scale
                                  << ", amount " << state.amount << ", enable " << state.enable);
                    for (const auto& other : sectionTable)
                        pose (*panel.editor, other.id, state);
                    const auto reference = paintOf (*panel.editor, scale, false);
                    const auto composed = paintOf (*panel.editor, scale, true);
                    const auto d = differenceIn (composed, reference,
                                                 (window.toFloat() * scale).getSmallestIntegerContainer());
                    EXPECT_LE (d.largest, largestAllowedFor (row.id));
                    EXPECT_LE (d.mean, meanAllowed);
                    worst = { std::max (worst.largest, d.largest), std::max (worst.mean, d.mean) };
                }
                std::cout << "[ tolerance ] variant " << layout.variant << " " << row.displayName << " at scale "
                          << scale << ": largest " << worst.largest << ", mean " << worst.mean << "\n";
            }
        }
    }
}

// The animated window of each section and the "OFF" over a switched-off one. Each window draws
// only inside its own rectangle and leaves the graphics state as it found it.
#include "editor/HexleyEditor.h"

#include "editor/PaintingHelpers.h"
#include "editor/PanelFonts.h"
#include "editor/PanelGeometry.h"

#include <cmath>

using painting::atAlpha;
using painting::drawImageAtOpacity;

namespace
{
// The values index sectionRects, and body also indexes sectionArtImages, so reordering them would
// swap windows and pictures.
enum Section { body, tape, sheen, attack, density };

constexpr float visibleEnable = 0.001f;    // below this a window shows nothing of its animation
constexpr float fullyEnabled = 0.999f;     // from this on "OFF" is gone
constexpr float offFont = 0.038f;          // of H

namespace colours
{
const juce::Colour off { 0xFFA9A9A9 };
const juce::Colour lampSocket { 0xFF362719 };
const juce::Colour attackBaseline { 0xFFFFBD65 }, attackHalo { 0xFFFF8A28 }, attackCore { 0xFFFFCE72 };
const juce::Colour sunPale { 0xFFFFDF93 }, sunRed { 0xFFFF3614 };
const juce::Colour densityHalo { 0xFFFF8326 }, densityDot { 0xFFFFCC73 }, densityDotNear { 0xFFFFF0C7 };
// The edge has the glow's own colour at zero alpha, so the gradient changes only in opacity.
const juce::Colour bodyGlow { 0xFFFF991C }, bodyGlowEdge { 0x00FF991C };
}

// The Sheen filmstrips loop over frames 4..35; frames 0..3 fade in over the loop's last four
// positions so that it closes without a jump.
constexpr int sheenLoopStart = 4, sheenLoopLength = 32, sheenBlendFrames = 4;
constexpr int densityPoints = 72;
// In radians, about 137.5 degrees.
constexpr float goldenAngle = 2.399963f;

// Expects 0 to 1 and is flat at both ends: 0.25 gives 0.156 and 0.5 gives 0.5. Beyond 1 it falls
// again, reaching 0 at 1.5.
float smoothstep (float a)
{
    return a * a * (3.0f - 2.0f * a);
}

// Frame f of the pale and the red filmstrip, the red one over the pale by the sun's colour s.
void drawSunFrame (juce::Graphics& g, const std::vector<juce::Image>& pale, const std::vector<juce::Image>& footage,
                   int frame, float weight, float s, juce::Rectangle<float> square)
{
    if (frame < 0)
        return;
    const auto f = (size_t) frame;
    // Each strip is checked against its own length, so a short or empty one is just left out. The
    // pale frame is skipped once the red one covers it almost fully.
    if (s < 0.999f && f < pale.size())
        drawImageAtOpacity (g, pale[f], square, weight);
    if (s > 0.0f && f < footage.size())
        drawImageAtOpacity (g, footage[f], square, s * weight);
}
}

void HexleyEditor::drawSectionWindow (juce::Graphics& g, int section)
{
    const auto window = sectionRects[(size_t) section];
    if (! images.hasBaseImage (isFullPanel()) || window.isEmpty())
        return;

    const auto& dial = sectionDial (section);
    const float amount = dial.smoothedValue, enable = dial.enableLevel;
    const auto area = window.toFloat();

    // Restores the clip, opacity, font and resampling quality on return, so the window methods may
    // change them freely.
    juce::Graphics::ScopedSaveState inWindow (g);
    g.reduceClipRegion (window);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (enable > visibleEnable)
    {
        // The tape reels take their fade from this opacity; the other drawing works enable into
        // its own colours and weights.
        g.setOpacity (enable);
        switch (section)
        {
            case tape:    drawTapeWindow (g, amount, enable); break;
            case attack:  drawAttackWindow (g, area, amount, enable); break;
            case sheen:   drawSheenWindow (g, area, amount, enable); break;
            case density: drawDensityWindow (g, area, amount, enable); break;
            case body:    drawBodyWindow (g, area, amount, enable); break;
            default: break;
        }
    }

    // Not an else: while a section is switching, both layers show. At an enable of 0.3 the
    // animation is at 0.3 and "OFF" at 0.7.
    if (enable < fullyEnabled)
    {
        g.setColour (atAlpha (colours::off, 1.0f - enable));
        g.setFont (panelFont (offFont * (float) getHeight(), true));
        painting::drawCentredText (g, "OFF", area);
    }
}

void HexleyEditor::drawTapeWindow (juce::Graphics& g, float amount, float enable)
{
    const auto& a = animation;
    for (size_t i = 0; i < panel::tapeReels.size(); ++i)
    {
        // Both reels turn by the same angle; the opacity set by the caller applies.
        const auto reel = mapFromDesign (panel::tapeReels[i]).toFloat();
        // Saved per reel, so that the second reel is not also turned about the first one's centre.
        juce::Graphics::ScopedSaveState turned (g);
        g.addTransform (juce::AffineTransform::rotation (a.reelAngle, reel.getCentreX(), reel.getCentreY()));
        g.drawImage (images.reelImages[i], reel);
    }

    // The limit comes before enable, so a lamp driven past full still fades with the section: with
    // both glows and amount at 1, the 1.8 is cut to 1, and an enable of 0.5 gives 0.5 rather than
    // 0.9.
    const float brightness = juce::jlimit (0.0f, 1.0f, (0.42f * a.pulseGlow + 0.58f * a.levelGlow) * amount * 1.8f)
                             * enable;
    for (const auto& designLamp : panel::tapeLamps)
    {
        const auto lamp = mapFromDesign (designLamp).toFloat();
        g.setColour (atAlpha (colours::lampSocket, enable));
        g.fillEllipse (lamp.reduced (0.19f * lamp.getWidth()));
        drawImageAtOpacity (g, images.lampOffImage, lamp, enable);
        // The lit lamp lies over the unlit one, which alone remains visible at zero brightness.
        drawImageAtOpacity (g, images.lampOnImage, lamp, brightness);
    }
}

void HexleyEditor::drawAttackWindow (juce::Graphics& g, juce::Rectangle<float> window, float amount, float enable)
{
    const auto& a = animation;
    // Enable goes into the alpha of each colour below, so the caller's opacity is put back to
    // full.
    g.setOpacity (1.0f);
    const float x0 = window.getX() + 0.035f * window.getWidth(), w0 = std::max (0.0f, 0.93f * window.getWidth());
    const float y0 = window.getY() + 0.17f * window.getHeight(), h0 = std::max (0.0f, 0.66f * window.getHeight());
    const float centreY = y0 + h0 / 2.0f;

    g.setColour (atAlpha (colours::attackBaseline, 0.14f * enable));
    g.drawHorizontalLine (juce::roundToInt (centreY), x0, x0 + w0);

    // In near silence only the baseline is left.
    if (a.levelGlow < 0.003f)
        return;

    float largest = 0.0f;
    for (auto sample : historyCopy)
        largest = std::max (largest, std::abs (sample));
    // Scales the loudest sample to between 0.5 and 0.92 of full height, depending on amount. The
    // floor of 0.1 avoids dividing by zero and keeps faint noise small: at amount 1 a peak of 0.5
    // is drawn at 0.92, a peak of 0.02 at only 0.18.
    const float gain = (0.42f * amount + 0.5f) / std::max (largest, 0.1f);

    // The newest samples run left to right; both ends taper to the centre line.
    juce::Path wave;
    // The division by this needs a history of at least two samples.
    const auto last = (float) (historyCopy.size() - 1);
    for (size_t i = 0; i < historyCopy.size(); ++i)
    {
        const float t = (float) i / last;
        // Full height is reached a twelfth of the way in from either end; at t = 0.05 the factor
        // is 0.6.
        const float taper = std::min (1.0f, 12.0f * std::min (t, 1.0f - t));
        const float v = juce::jlimit (-1.0f, 1.0f, gain * historyCopy[i]);
        const juce::Point<float> point { x0 + w0 * t, centreY - taper * v * h0 * 0.48f };
        if (i == 0)
            wave.startNewSubPath (point);
        else
            wave.lineTo (point);
    }

    const float level = juce::jlimit (0.0f, 1.0f, 1.65f * a.levelGlow) * enable;
    // The wide, faint halo goes down first so that the thin core stays crisp on top of it.
    g.setColour (atAlpha (colours::attackHalo, (0.16f * a.transientPeak + 0.12f) * level));
    g.strokePath (wave, juce::PathStrokeType (4.3f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
    g.setColour (atAlpha (colours::attackCore, level));
    g.strokePath (wave, juce::PathStrokeType (1.15f, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void HexleyEditor::drawSheenWindow (juce::Graphics& g, juce::Rectangle<float> window, float amount, float enable)
{
    if (amount <= 0.0f)
        return;

    const auto& a = animation;
    const auto centre = window.getCentre();
    // Drives both the colour, from pale to red, and the diameter, from 0.22 to 0.88 of the
    // window's height.
    const float s = smoothstep (amount);
    const auto sunColour = colours::sunPale.interpolatedWith (colours::sunRed, s);
    const float size = (0.66f * s + 0.22f) * window.getHeight();
    const auto sun = juce::Rectangle<float> (size, size).withCentre (centre);
    // The power lifts the low settings a little: amount 0.5 gives about 0.57.
    const float strength = std::pow (amount, 0.82f) * enable;

    // Halo
    const float halo = (0.55f * a.highGlow + 0.45f) * amount;
    const float margin = (0.14f * halo + 0.08f) * size;
    // The gradient ends at the rim of the ellipse filled below, so the halo has no visible edge.
    g.setGradientFill (painting::radialGradient (atAlpha (sunColour, (0.45f * halo + 0.32f) * strength), centre,
                                                 sunColour.withAlpha (0.0f),
                                                 { centre.x + size / 2.0f + margin, centre.y }));
    g.fillEllipse (sun.expanded (margin));

    // Disc: the filmstrip frame and the next one cross-faded, the whole disc slowly turning.
    {
        juce::Graphics::ScopedSaveState turned (g);
        g.addTransform (juce::AffineTransform::rotation (a.sheenAngle, centre.x, centre.y));
        // The limit keeps n + sheenLoopStart within frames 4 to 35. At a sheenFrame of 10.25,
        // frame 14 is drawn at full strength and frame 15 over it at a quarter.
        const int n = juce::jlimit (0, sheenLoopLength - 1, (int) a.sheenFrame);
        const float between = a.sheenFrame - (float) n;
        const auto frame = [&] (int f, float weight)
        { drawSunFrame (g, images.sheenPaleFrames, images.sheenFootageFrames, f, weight, s, sun); };

        frame (n + sheenLoopStart, strength);
        if (n < sheenLoopLength - 1)
            frame (n + sheenLoopStart + 1, between * strength);
        // At 30.5 closing is 2.5, so frame 2 is laid over frames 34 and 35 at 0.625 of the
        // strength. Towards 32 frame 3 nears full strength, and the wrap to frame 4 then follows
        // on from it.
        const float closing = a.sheenFrame - (float) (sheenLoopLength - sheenBlendFrames);
        if (closing > 0.0f)
            frame (n - (sheenLoopLength - sheenBlendFrames), closing * 0.25f * strength);
    }

    // Sunspots ride round the disc; one on the far side is hidden.
    juce::Graphics::ScopedSaveState onDisc (g);
    // The disc's rotation has been undone by now, so the spots move only by their own angle. The
    // clip's radius is the 0.425 of size used below.
    juce::Path disc;
    disc.addEllipse (juce::Rectangle<float> (0.85f * size, 0.85f * size).withCentre (centre));
    g.reduceClipRegion (disc);
    const float radius = 0.425f * size;
    for (int i = 0; i < 3; ++i)
    {
        const float theta = 1.57f * (float) i + a.spotAngle;
        // The cosine is the spot's depth: positive faces the viewer, and it also narrows the spot
        // towards the rim, to half its width at 60 degrees.
        const float c = std::cos (theta);
        if (c <= 0.0f)
            continue;
        // The three scales are 1, 0.52 and 0.58.
        const float scale = i == 0 ? 1.0f : 0.46f + 0.06f * (float) i;
        const auto spot = juce::Rectangle<float> (0.45f * radius * c * scale, 0.3f * radius * scale)
                              .withCentre ({ centre.x + 0.86f * radius * std::sin (theta),
                                             centre.y + (0.23f - 0.34f * (float) i) * radius });
        drawImageAtOpacity (g, images.sunspotMask, spot, 0.9f * strength);
    }
}

void HexleyEditor::drawDensityWindow (juce::Graphics& g, juce::Rectangle<float> window, float amount, float enable)
{
    if (amount <= 0.0f)
        return;

    const auto& a = animation;
    const float accent = (0.65f * amount + 0.35f) * a.beatDecay;
    const auto centre = window.getCentre();
    // The sphere shrinks as amount rises, from 0.42 to 0.29 of the window's height, and each beat
    // swells it again by up to 0.14.
    const float radius = (0.42f - 0.13f * amount + 0.14f * accent) * window.getHeight();
    const float travel = a.densityTravel;
    const float strength = (0.75f * amount + 0.25f) * enable;
    const float haloFactor = 0.23f * accent + 0.12f;
    g.setOpacity (1.0f);

    // Points on a sphere by the golden angle, from the bottom (point 0) to the top; no depth
    // sorting, the halos are faint enough.
    for (int i = 0; i < densityPoints; ++i)
    {
        // The half step keeps y within about 0.986 of the centre, so the root below never gets a
        // negative value. Positive y is down on the screen.
        const float y = 1.0f - ((float) i + 0.5f) * 2.0f / (float) densityPoints;
        const float ring = std::sqrt (1.0f - y * y);
        const float phi = goldenAngle * (float) i;
        const float x = ring * std::cos (phi + travel);
        const float z = ring * std::sin (phi + travel);   // +1 nearest
        // Scales the point's distance from the centre, between 0.86 and 1, not its brightness.
        const float twinkle = 0.93f + 0.07f * std::sin (2.0f * travel + 1.7f * (float) i);
        const float brightness = (0.31f * z + 0.58f + 0.11f * accent) * strength;
        // The nearest points are enlarged and spread by 1.33, the farthest reduced to 0.8.
        const float perspective = 1.0f / (1.0f - 0.25f * z);
        const float dot = (0.011f * amount + 0.017f + 0.008f * accent) * window.getHeight() * perspective;
        const juce::Point<float> at { centre.x + x * radius * 1.2f * perspective * twinkle,
                                      centre.y + y * radius * perspective * twinkle };

        g.setColour (atAlpha (colours::densityHalo, haloFactor * brightness));
        g.fillEllipse (juce::Rectangle<float> (2.28f * dot, 2.28f * dot).withCentre (at));
        // Points at the back stay in the plain dot colour because a negative sum is cut to 0; a
        // beat shifts the nearer ones towards the lighter colour.
        const auto dotColour = colours::densityDot.interpolatedWith (colours::densityDotNear,
                                                                     juce::jlimit (0.0f, 1.0f, (z + accent) * 0.6f));
        g.setColour (atAlpha (dotColour, brightness));
        g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (at));
    }
}

void HexleyEditor::drawBodyWindow (juce::Graphics& g, juce::Rectangle<float> window, float amount, float enable)
{
    const float accent = amount * animation.accentGlow;
    // From 0.64 by 0.84 of the window at amount 0 to 1.065 by 1.045 at full amount and accent,
    // where the caller's clip cuts off the overhang.
    const auto figure = juce::Rectangle<float> ((0.36f * amount + 0.64f + 0.065f * accent) * window.getWidth(),
                                                (0.16f * amount + 0.84f + 0.045f * accent) * window.getHeight())
                            .withCentre (window.getCentre());

    if (amount > 0.0f)
    {
        const float margin = 0.13f * window.getWidth() * amount;
        const auto glow = figure.expanded (margin);
        // Amount is squared, so the glow comes in late: without an accent its alpha is 0.024 at
        // half amount and 0.095 at full.
        g.setGradientFill (painting::radialGradient (
            atAlpha (colours::bodyGlow, (0.11f * accent + 0.095f) * amount * amount * enable), figure.getCentre(),
            colours::bodyGlowEdge, { glow.getRight(), figure.getCentreY() }));
        g.fillEllipse (glow);
    }

    // Drawn last, over the glow, and still at 0.22 when amount is 0, so an enabled section never
    // looks empty.
    drawImageAtOpacity (g, images.sectionArtImages[body], figure, (0.78f * amount + 0.22f) * enable);
}

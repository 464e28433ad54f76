/*
 * Draws the section's figure, centred in the window and sized by the amount and the accent, over a
 * radial glow that exists only above amount 0. The figure is cut once by preparePictures and
 * stretched anew on each paint. The window holds no motion state, so a paint depends on the scene
 * and that picture alone.
 */
#include "editor/windows/BodyWindow.h"

#include "artwork/ArtworkGeometry.h"
#include "artwork/SpriteCuts.h"
#include "editor/painting/PaintingHelpers.h"

using painting::atAlpha;

namespace
{
const juce::Colour glowColour { 0xFFFF991C }, glowEdge { 0x00FF991C };
}

void BodyWindow::preparePictures (const juce::Image& spriteSheet)
{
    art = ownPixels (cutSprite (spriteSheet, sectionArtRects[indexOf (SectionId::body)]));
}

// It follows the accent, which the shared animation eases.
bool BodyWindow::advance (const WindowTick& tick)
{
    return tick.isShowing() && tick.shared.accentMoved;
}

void BodyWindow::draw (juce::Graphics& g, const WindowScene& scene)
{
    const auto window = scene.window.toFloat();
    const float amount = scene.amount, enable = scene.enable;
    const float accent = amount * scene.animation.accentGlow;
    // At amount 0 the figure takes 64 % of the width and 84 % of the height; at amount 1 without
    // accent it fills the window exactly. A full accent then adds 6.5 % and 4.5 %, which
    // drawSectionWindow's clip cuts off.
    const auto figure = juce::Rectangle<float> ((0.36f * amount + 0.64f + 0.065f * accent) * window.getWidth(),
                                                (0.16f * amount + 0.84f + 0.045f * accent) * window.getHeight())
                            .withCentre (window.getCentre());
    const float artOpacity = (0.78f * amount + 0.22f) * enable;

    // The glow: a radial gradient from the figure's centre, fading out at the ellipse's sides.
    juce::Path glowShape;
    juce::ColourGradient glow;
    if (amount > 0.0f)
    {
        const float margin = 0.13f * window.getWidth() * amount;
        const auto area = figure.expanded (margin);
        // Both gradient colours share one orange and differ in alpha, so the fade does not shift
        // in hue. Squaring the amount holds the glow back: at 0.5 that factor is only a quarter.
        glow = painting::radialGradient (atAlpha (glowColour, (0.11f * accent + 0.095f) * amount * amount * enable),
                                         figure.getCentre(), glowEdge, { area.getRight(), figure.getCentreY() });
        glowShape.addEllipse (area);
    }

    // At amount 0 the path is still empty, and the gradient, never set, must not be used.
    if (! glowShape.isEmpty())
        fillWindowShape (g, scene, glowShape, glow);
    drawWindowImage (g, scene, art, figure, artOpacity);
}

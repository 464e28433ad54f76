/*
 * Frames the paint of a section's window and chooses the route its layers take. drawSectionWindow
 * clips to the window, runs the window's own draw, directly or between the canvas's begin and
 * finish, and lays the "OFF" over it. While the canvas is composing, the image and shape helpers
 * send their layers there; otherwise they go to the Graphics. Windows that compose must therefore
 * draw through these helpers, since the finished canvas is copied over what they paint directly.
 */
#include "editor/windows/SectionWindow.h"

#include "editor/painting/PaintingHelpers.h"
#include "editor/painting/PanelFonts.h"

namespace
{
constexpr float fullyEnabled = 0.999f;   // from this on "OFF" is gone
constexpr float offFont = 0.038f;        // of H

const juce::Colour offColour { 0xFFA9A9A9 };
}   // namespace

juce::Image ownPixels (const juce::Image& view)
{
    return view.isValid() ? view.createCopy() : juce::Image();
}

void drawWindowImage (juce::Graphics& g, const WindowScene& scene, const juce::Image& image,
                      const juce::AffineTransform& placement, float opacity, const juce::Path* within)
{
    // This route bypasses g, so a clip set on g would not shape the picture; the shape is passed
    // along instead.
    if (scene.isComposed() && scene.prepared != nullptr)
    {
        scene.prepared->draw (*scene.canvas, image, placement, opacity, within);
        return;
    }
    if (within != nullptr)
    {
        juce::Graphics::ScopedSaveState inShape (g);
        g.reduceClipRegion (*within);
        // Called without the shape, so this branch is not entered twice. The clip set above now
        // does its work and ends with the saved state.
        drawWindowImage (g, scene, image, placement, opacity);
        return;
    }
    if (scene.prepared != nullptr)
    {
        scene.prepared->draw (g, image, placement, opacity);
        return;
    }
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.drawImageTransformed (image, placement);
    // Leaves full opacity behind, so that the next layer does not inherit this image's.
    g.setOpacity (1.0f);
}

void fillWindowShape (juce::Graphics& g, const WindowScene& scene, const juce::Path& shape, juce::Colour colour)
{
    if (scene.isComposed())
    {
        scene.canvas->fill (shape, colour);
        return;
    }
    g.setColour (colour);
    g.fillPath (shape);
}

void fillWindowShape (juce::Graphics& g, const WindowScene& scene, const juce::Path& shape,
                      const juce::ColourGradient& gradient)
{
    if (scene.isComposed())
    {
        scene.canvas->fill (shape, gradient);
        return;
    }
    g.setGradientFill (gradient);
    g.fillPath (shape);
}

juce::AffineTransform placementInto (const juce::Image& image, juce::Rectangle<float> target)
{
    return juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
        .getTransformToFit (image.getBounds().toFloat(), target);
}

void drawWindowImage (juce::Graphics& g, const WindowScene& scene, const juce::Image& image,
                      juce::Rectangle<float> target, float opacity, const juce::Path* within)
{
    // An empty target would give a transform that flattens the image and cannot be inverted. The
    // test also lets a window call this with a picture that was never loaded.
    if (! image.isValid() || target.isEmpty())
        return;
    drawWindowImage (g, scene, image, placementInto (image, target), opacity, within);
}

void drawSectionWindow (juce::Graphics& g, SectionWindow& window, const WindowScene& scene)
{
    if (scene.window.isEmpty())
        return;

    juce::Graphics::ScopedSaveState inWindow (g);
    g.reduceClipRegion (scene.window);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    if (scene.enable > visibleEnable)
    {
        g.setOpacity (scene.enable);
        // Composing needs the canvas, the picture under the window and the window's consent. Where
        // begin returns false there is nothing to paint, so both draw and finish are skipped.
        if (scene.canvas == nullptr || scene.under == nullptr || ! window.composesOnCanvas())
            window.draw (g, scene);
        else if (scene.canvas->begin (g, scene.window, *scene.under))
        {
            window.draw (g, scene);
            scene.canvas->finish (g);
        }
    }

    // During a switch both layers show: at enable 0.3 the window is drawn and the "OFF" gets 0.7.
    // At 0.001 or below only the "OFF" remains.
    if (scene.enable < fullyEnabled)
    {
        g.setColour (painting::atAlpha (offColour, 1.0f - scene.enable));
        g.setFont (panelFont (offFont * scene.panelHeight, true));
        painting::drawCentredText (g, "OFF", scene.window.toFloat());
    }
}

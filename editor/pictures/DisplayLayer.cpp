#include "editor/pictures/DisplayLayer.h"

#include "editor/pictures/SampledImage.h"

void DisplayLayer::setCaching (bool shouldCache) noexcept
{
    caching = shouldCache;
    invalidate();
}

void DisplayLayer::draw (juce::Graphics& g, juce::Rectangle<int> area, const Painter& paintLayer)
{
    if (area.isEmpty())
        return;
    if (! caching)
    {
        juce::Graphics::ScopedSaveState unchanged (g);
        paintLayer (g);
        return;
    }

    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto pixels = screenPixelSize (area.getWidth(), area.getHeight(), scale);
    if (pixels.isEmpty())
        return;

    if (! picture.isValid() || scale != paintedScale || area != paintedArea)
    {
        // Kept without alpha: the layer is opaque, and the renderer copies opaque pixels where it
        // would blend pixels that carry an alpha channel.
        picture = juce::Image (juce::Image::RGB, pixels.getWidth(), pixels.getHeight(), true,
                               juce::SoftwareImageType());
        juce::Graphics layer (picture);
        layer.addTransform (
            juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()).scaled (scale));
        paintLayer (layer);
        paintedArea = area;
        paintedScale = scale;
    }

    // Scaled back by exactly what it was painted at: the renderer sees a whole-pixel copy.
    juce::Graphics::ScopedSaveState unchanged (g);
    g.setOpacity (1.0f);
    drawPictureOver (g, picture, area);
}

#pragma once

#include <juce_graphics/juce_graphics.h>

// The small drawing operations that the panel, its section windows and its controls share.
namespace painting
{
// The colour with its alpha replaced; alphas outside 0..1 are clamped, not asserted.
inline juce::Colour atAlpha (juce::Colour colour, float alpha)
{
    return colour.withAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

// One line of text centred in the box, shortened with an ellipsis where it does not fit.
inline void drawCentredText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box)
{
    g.drawText (text, box, juce::Justification::centred, true);
}

// The text, centred in the box, only where the paint's clip reaches the box.
inline void drawCentredTextIfVisible (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box,
                                      juce::Colour colour, const juce::Font& font)
{
    if (! g.clipRegionIntersects (box.getSmallestIntegerContainer()))
        return;
    g.setColour (colour);
    g.setFont (font);
    drawCentredText (g, text, box);
}

// An image stretched into the target at the given opacity. The opacity goes back to 1 afterwards,
// so the layers drawn later are not faded by accident.
inline void drawImageAtOpacity (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target,
                                float opacity)
{
    g.setOpacity (juce::jlimit (0.0f, 1.0f, opacity));
    g.drawImage (image, target);
    g.setOpacity (1.0f);
}

// The image's alpha shape filled with the colour: a wash that stays on the image's own pixels.
inline void washImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> target, juce::Colour colour)
{
    g.setColour (colour);
    g.drawImage (image, target, juce::RectanglePlacement::stretchToFit, true);
}

inline juce::ColourGradient radialGradient (juce::Colour centreColour, juce::Point<float> centre,
                                            juce::Colour edgeColour, juce::Point<float> edge)
{
    return { centreColour, centre, edgeColour, edge, true };
}

inline juce::ColourGradient linearGradient (juce::Colour from, juce::Point<float> start, juce::Colour to,
                                            juce::Point<float> end)
{
    return { from, start, to, end, false };
}
}   // namespace painting

/*
 * Builds the mark as one path, with proportions taken from half the height, and fills it in a
 * single colour.
 */
#include "artwork/HexleyLogo.h"

namespace
{
juce::Path halfRing (float x, float y, float h)
{
    const auto e = h / 2.0f;
    const auto cx = x + e;
    const auto cy = y + e;
    juce::Path p;
    p.startNewSubPath (cx, y);
    p.cubicTo (x + 0.22f * e, y, x, cy - 0.59f * e, x, cy);
    p.cubicTo (x, cy + 0.59f * e, x + 0.22f * e, y + h, cx, y + h);
    // The outer curve has run from top to bottom; this steps in to the inner curve, which runs
    // back up, and closing the path makes the upper cut.
    p.lineTo (cx, cy + 0.5f * e);
    p.cubicTo (cx - 0.7f * e, cy + 0.5f * e, cx - 0.7f * e, cy - 0.5f * e, cx, cy - 0.5f * e);
    p.closeSubPath();
    return p;
}
}   // namespace

void drawHexleyLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto x = area.getX();
    const auto y = area.getY();
    const auto h = area.getHeight();
    const auto e = h / 2.0f;

    auto mark = halfRing (x, y, h);
    // The corner radius, 0.27 e, exceeds half the width, 0.255 e, so the ends are fully round.
    mark.addRoundedRectangle (x + e + 0.33f * e, y + e - 0.5f * e, 0.51f * e, e, 0.27f * e);
    g.setColour (colour);
    g.fillPath (mark);
}

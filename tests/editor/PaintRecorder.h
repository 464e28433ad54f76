#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What a paint drew: every glyph with its typeface, colour and ink bounds, and every image with
// its opacity and where it landed. Positions are in the painted image's pixels.
struct PaintLog
{
    struct Glyph
    {
        juce::Typeface::Ptr typeface;
        juce::Colour colour;   // the fill colour; opaque black for a gradient fill
        juce::Rectangle<float> bounds;
    };

    struct DrawnImage
    {
        juce::Image image;
        float opacity;
        juce::Rectangle<float> bounds;   // the whole image's place, before any clip
    };

    // Glyphs whose colour has these red, green and blue (any alpha).
    std::vector<Glyph> glyphsOfColour (juce::Colour) const;
    // Draws of this very image (the same pixel data), in painting order, optionally only those
    // centred inside an area.
    std::vector<DrawnImage> drawsOf (const juce::Image&, juce::Rectangle<int> within = {}) const;

    std::vector<Glyph> glyphs;
    std::vector<DrawnImage> images;
};

juce::Rectangle<float> inkBounds (const std::vector<PaintLog::Glyph>&);

// A software renderer that paints as usual and writes what it drew into a log.
class PaintRecorder : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    PaintRecorder (const juce::Image& target, PaintLog& logToFill)
        : juce::LowLevelGraphicsSoftwareRenderer (target), log (logToFill)
    {
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;
    void drawImage (const juce::Image&, const juce::AffineTransform&) override;

private:
    bool willDraw();

    PaintLog& log;
};

// The whole component, children included, painted into a new image of its size at a display
// scale, with the log of what was drawn.
struct RecordedPaint
{
    juce::Image image;
    PaintLog log;
};

RecordedPaint recordPaint (juce::Component&, float scale = 1.0f);

// The component painted over a sentinel colour through a clip of one region only.
juce::Image paintClippedTo (juce::Component&, juce::Rectangle<int> region, juce::Colour sentinel);

/*
 * Paints JUCE components into images without a window and notes the glyphs and images that reach
 * the pixels. recordPaint sends the component through a PaintRecorder, whose overrides log an item
 * and then hand it to the base renderer, so the picture is still made; glyphsOfColour, drawsOf and
 * inkBounds then query the log. The recorder holds the log by reference, so the log has to outlive
 * it. paintClippedTo uses a plain Graphics and keeps no log.
 */
#include "PaintRecorder.h"

std::vector<PaintLog::Glyph> PaintLog::glyphsOfColour (juce::Colour colour) const
{
    std::vector<Glyph> found;
    for (const auto& glyph : glyphs)
        if (glyph.colour.withAlpha ((juce::uint8) 255) == colour.withAlpha ((juce::uint8) 255))
            found.push_back (glyph);
    return found;
}

std::vector<PaintLog::DrawnImage> PaintLog::drawsOf (const juce::Image& image, juce::Rectangle<int> within) const
{
    std::vector<DrawnImage> found;
    // Two null images compare equal, hence the validity check; an empty area means no limit on
    // place.
    for (const auto& drawn : images)
        if (image.isValid() && drawn.image == image
            && (within.isEmpty() || within.toFloat().contains (drawn.bounds.getCentre())))
            found.push_back (drawn);
    return found;
}

juce::Rectangle<float> inkBounds (const std::vector<PaintLog::Glyph>& glyphs)
{
    juce::Rectangle<float> box;
    for (const auto& glyph : glyphs)
        box = box.isEmpty() ? glyph.bounds : box.getUnion (glyph.bounds);
    return box;
}

// Only what reaches the pixels counts: the renderer skips transparent fills and empty clips.
bool PaintRecorder::willDraw()
{
    return ! isClipEmpty() && ! stack->fillType.colour.isTransparent();
}

void PaintRecorder::drawGlyph (int glyphNumber, const juce::AffineTransform& placement)
{
    if (! willDraw())
        return;
    const auto& font = stack->font;
    const auto typeface = font.getTypefacePtr();
    juce::Path outline;
    if (typeface != nullptr)
        typeface->getOutlineForGlyph (glyphNumber, outline);

    // Glyph outlines are for a height of 1; the renderer scales them by the font's size.
    const auto height = font.getHeight();
    // The order is outline scale, then the glyph's placement, then the context's own transform.
    // With height 20 and horizontal scale 0.9 an outline grows by 18 across and 20 down.
    const auto toImage = stack->transform.getTransformWith (
        juce::AffineTransform::scale (height * font.getHorizontalScale(), height).followedBy (placement));
    const auto& fill = stack->fillType;
    log.glyphs.push_back (
        { typeface, fill.isColour() ? fill.colour : juce::Colours::black, outline.getBoundsTransformed (toImage) });

    juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, placement);
}

void PaintRecorder::drawImage (const juce::Image& image, const juce::AffineTransform& placement)
{
    if (! willDraw())
        return;
    const auto toImage = stack->transform.getTransformWith (placement);
    log.images.push_back ({ image, stack->fillType.getOpacity(), image.getBounds().toFloat().transformedBy (toImage) });
    juce::LowLevelGraphicsSoftwareRenderer::drawImage (image, placement);
}

RecordedPaint recordPaint (juce::Component& component, float scale)
{
    RecordedPaint paint;
    paint.image = juce::Image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                               juce::roundToInt ((float) component.getHeight() * scale), true);
    {
        // An Image shares its pixels by reference, so drawing through the recorder shows in
        // paint.image; the block ends both helpers before the result is returned.
        PaintRecorder recorder (paint.image, paint.log);
        juce::Graphics g (recorder);
        g.addTransform (juce::AffineTransform::scale (scale));
        component.paintEntireComponent (g, true);
    }
    return paint;
}

juce::Image paintClippedTo (juce::Component& component, juce::Rectangle<int> region, juce::Colour sentinel)
{
    // Left uncleared because the next line overwrites each pixel with the sentinel, which then
    // survives outside the clip region.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), false);
    image.clear (image.getBounds(), sentinel);
    juce::Graphics g (image);
    g.reduceClipRegion (region);
    component.paintEntireComponent (g, true);
    return image;
}

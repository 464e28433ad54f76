#include "artwork/ImageRescale.h"

#include <cstring>

namespace
{
// Half the size, but never below the target: at exactly half, this renderer's bilinear filter
// averages each 2 x 2 block, so no source pixel is skipped.
int halvedTowards (int size, int target)
{
    return size > 2 * target ? size / 2 : size;
}

void drawScaled (juce::Image& target, const juce::Image& image, const juce::AffineTransform& transform,
                 const juce::RectangleList<int>& area)
{
    juce::Graphics g (target);
    g.reduceClipRegion (area);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (image, transform);
}

// Copies the pixels of one rectangle from a picture of the same format.
void copyPixels (juce::Image& target, const juce::Image& source, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        std::memcpy (to.getPixelPointer (area.getX(), y), from.getPixelPointer (area.getX(), y),
                     (size_t) (area.getWidth() * to.pixelStride));
}

// One bilinear step to exactly width x height. The renderer paints a transformed image's last
// column and row only in part where they meet the target's right and bottom edges, and the
// framework's own rescale never clears its target, so those pixels showed whatever the memory
// held. They are drawn again on a target that reaches one pixel past them, where they are painted
// in full, and copied over; every other pixel is the renderer's own.
juce::Image rescaledOnce (const juce::Image& image, int width, int height)
{
    const auto transform = juce::AffineTransform::scale ((float) width / (float) image.getWidth(),
                                                         (float) height / (float) image.getHeight());
    juce::Image result (image.getFormat(), width, height, true, juce::SoftwareImageType());
    drawScaled (result, image, transform, juce::RectangleList<int> (result.getBounds()));

    const juce::Rectangle<int> lastColumn { width - 1, 0, 1, height }, lastRow { 0, height - 1, width, 1 };
    // The clip reaches past them too: the renderer falls short at the clip's edge as well.
    juce::RectangleList<int> edges (lastColumn.withWidth (2));
    edges.add (lastRow.withHeight (2));
    juce::Image larger (image.getFormat(), width + 1, height + 1, true, juce::SoftwareImageType());
    drawScaled (larger, image, transform, edges);
    copyPixels (result, larger, lastColumn);
    copyPixels (result, larger, lastRow);
    return result;
}
}   // namespace

juce::Image rescaleHighQuality (const juce::Image& source, int width, int height)
{
    if (! source.isValid() || width < 1 || height < 1)
        return {};
    if (source.getWidth() == width && source.getHeight() == height)
        return source;

    // A bilinear filter reads only the four nearest source pixels, so one large step down skips
    // most of them and aliases; halve first until at most one halving is left.
    auto image = source;
    while (image.getWidth() > 2 * width || image.getHeight() > 2 * height)
        image = rescaledOnce (image, halvedTowards (image.getWidth(), width),
                              halvedTowards (image.getHeight(), height));
    return rescaledOnce (image, width, height);
}

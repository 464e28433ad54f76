#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

// Draws an image through an affine transform (editor pixels) at an opacity, as the renderer's
// bilinear image fill does, but samples it here into a picture at the screen's pixels, limited to
// the clip, and hands the renderer that picture as a whole-pixel copy. The renderer's own
// transformed fill costs several times more per pixel, and the turning reels, the sun's frames and
// the lamps are drawn on every tick. Pixels whose four source neighbours are all inside the image
// are weighted and rounded exactly as the renderer's; they come out the same to the bit wherever
// the renderer steps through the image exactly (shifts by 256ths, doublings), while under a turn
// its stepping drifts from the exact positions by up to a 256th of a pixel. Along the image's
// outer edge, as the renderer, it repeats the edge pixels and takes the coverage of the image's
// outline through the transform.
void drawImageSampled (juce::Graphics&, const juce::Image&, const juce::AffineTransform& placement, float opacity);

// The same, in two steps, for pictures sampled once and copied on many paints. toScreen maps the
// image to the screen's pixels (the placement times the display scale).
// The screen pixels an image covers through toScreen.
juce::Rectangle<int> sampledArea (const juce::Image&, const juce::AffineTransform& toScreen);
// Samples an ARGB image over the area (screen pixels) into the picture's top-left corner.
void sampleImageInto (juce::Image& picture, const juce::Image&, const juce::AffineTransform& toScreen,
                      juce::Rectangle<int> area);
// The same into a kept picture, made anew only where its size is not the area's (at least a pixel).
void samplePicture (juce::Image& picture, const juce::Image&, const juce::AffineTransform& toScreen,
                    juce::Rectangle<int> area);
// A picture at the screen's pixels copied with its top-left at origin (screen pixels).
void drawScreenPicture (juce::Graphics&, const juce::Image& picture, juce::Point<int> origin, float opacity);

// A picture made at the screen's pixels to cover an area (editor pixels), copied only where the
// clip reaches: the renderer builds its mask over the whole image it is handed, so a tick's small
// repaint would otherwise pay for a panel-sized mask.
void drawPictureOver (juce::Graphics&, const juce::Image& picture, juce::Rectangle<int> area);

// The picture size that covers an editor-pixel size on the screen: each side times the display
// scale, rounded to whole pixels; at the origin, so that it compares with a picture's bounds.
inline juce::Rectangle<int> screenPixelSize (int width, int height, float displayScale) noexcept
{
    return { juce::roundToInt ((float) width * displayScale), juce::roundToInt ((float) height * displayScale) };
}

// The memory a kept picture holds.
inline std::size_t pictureBytes (const juce::Image& picture) noexcept
{
    if (! picture.isValid())
        return 0;
    const auto pixelBytes = picture.getFormat() == juce::Image::RGB ? 3u
        : picture.getFormat() == juce::Image::ARGB                  ? 4u
                                                                    : 1u;
    return (std::size_t) picture.getWidth() * (std::size_t) picture.getHeight() * pixelBytes;
}

// Whether a kept picture was sampled through exactly this transform (no tolerance: any change
// moves some pixel's sample).
inline bool isSameTransform (const juce::AffineTransform& a, const juce::AffineTransform& b) noexcept
{
    return a.mat00 == b.mat00 && a.mat01 == b.mat01 && a.mat02 == b.mat02 && a.mat10 == b.mat10 && a.mat11 == b.mat11
        && a.mat12 == b.mat12;
}

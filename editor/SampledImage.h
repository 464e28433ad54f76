#pragma once

#include <juce_graphics/juce_graphics.h>

// Draws an image through an affine transform (editor pixels) at an opacity, as the renderer's
// bilinear image fill does, but samples it here into a picture at the screen's pixels, limited to
// the clip, and hands the renderer that picture as a whole-pixel copy. The renderer's own
// transformed fill costs several times more per pixel, and the turning reels, the sun's frames and
// the lamps are drawn on every tick. Pixels whose four source neighbours are all inside the image
// come out exactly as the renderer's; along the image's outer edge it fades to transparent where
// the renderer clamps and clips, which differs only on that outermost ring.
void drawImageSampled (juce::Graphics&, const juce::Image&, const juce::AffineTransform& placement, float opacity);

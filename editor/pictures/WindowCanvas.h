#pragma once

#include "editor/pictures/SampledPictures.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <vector>

// A moving window's picture of one paint, composed here at the screen's pixels and handed to the
// renderer once, instead of a gradient, a path or an image per layer through the renderer's own
// fills (whose clipping, masks and per-pixel calls cost several times the blending itself).
//
// Over the panel's prepared picture of what lies behind the window (where nothing was drawn over
// it first), the picture is opaque and the renderer copies it; otherwise it starts clear and is
// blended once. Every layer is blended with the renderer's own arithmetic (its premultiplied
// blend, its opacity rounding, its gradient lookup tables and its shapes' coverage), so a single
// layer comes out as the renderer would draw it to the bit, and stacked layers differ from it by
// the rounding of the order only: a level or two at most.
class WindowCanvas
{
public:
    // Starts the picture of the window (editor pixels) where the paint's clip reaches it. behind is
    // the picture of the panel at the screen's pixels that the window is drawn over, or null where
    // something else (a veil) lies between. False where nothing of the window is to be painted.
    bool begin (juce::Graphics&, juce::Rectangle<int> window, const juce::Image* behind);

    // Hands the picture to the renderer.
    void finish (juce::Graphics&);

    // Editor pixels to the screen's, relative to the component.
    const juce::AffineTransform& toScreen() const noexcept { return screen; }

    // A shape filled with a colour, or with a gradient, both in editor pixels.
    void fill (const juce::Path&, juce::Colour);
    void fill (const juce::Path&, const juce::ColourGradient&);

    // A picture at the screen's pixels, its top-left at origin, blended at an opacity.
    void blend (const juce::Image& picture, juce::Point<int> origin, float opacity);
    // An image through a placement (editor pixels) at an opacity, sampled at the screen's pixels
    // as the renderer's bilinear fill would (or copied from the pictures kept).
    void blend (SampledPictures&, const juce::Image&, const juce::AffineTransform& placement, float opacity);

    // The memory it keeps between paints.
    std::size_t memoryBytes() const noexcept;

private:
    juce::Rectangle<int> reachOf (const juce::Path&) const;

    juce::Image pixels;        // ARGB, at least the area's size, reused from paint to paint
    juce::Image opaqueCopy;    // the same without alpha, for the renderer's copy
    juce::Rectangle<int> area; // the screen pixels being composed
    juce::AffineTransform screen;
    bool opaque = false;
};

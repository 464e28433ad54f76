#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <vector>

// A moving window's whole paint (its glows, spots, strokes and the pictures sampled at the
// screen's pixels) composed here on one picture at the screen's pixels, and copied to the screen
// once, only where the layers reached, instead of drawn layer by layer through the renderer's own
// fills and copies: those build a coverage table as tall as the window for every shape, intersect
// it with the clip region, evaluate a radial gradient in double precision with a call per pixel
// and blend every picture a pixel at a time. The picture starts as the opaque picture under the
// window (copied in where the layers reach), and each layer is blended on it with the renderer's own arithmetic (its premultiplied
// blend, its opacity steps, its gradients' lookup tables, its coverage tables, only as tall as the
// shape), so that the result is the renderer's, to the bit but for the gradients' distances, which
// are taken four pixels at a time in single precision. Pictures are blended four pixels at a time.
class WindowCanvas
{
public:
    // Starts the picture of the window (editor pixels) where the paint's clip reaches it, from the
    // opaque picture that lies under it (at the screen's pixels from the component's corner);
    // false where nothing of the window is to be painted.
    bool begin (juce::Graphics&, juce::Rectangle<int> window, const juce::Image& under);

    // Hands the part of the picture the layers reached to the renderer, to copy.
    void finish (juce::Graphics&);

    // Between begin and finish.
    bool isComposing() const noexcept { return composing; }
    // The screen's pixels per editor pixel.
    float displayScale() const noexcept { return scale; }

    // Editor pixels to the screen's, relative to the component.
    const juce::AffineTransform& toScreen() const noexcept { return screen; }

    // A shape filled with a colour, or with a gradient, both in editor pixels.
    void fill (const juce::Path&, juce::Colour);
    void fill (const juce::Path&, const juce::ColourGradient&);

    // A picture at the screen's pixels (premultiplied ARGB) with its top-left at origin (screen
    // pixels) at an opacity, as the renderer blends a whole-pixel copy; only inside the shape
    // (editor pixels) where one is given, as through the renderer's clip to it.
    void blend (const juce::Image& picture, juce::Point<int> origin, float opacity, const juce::Path* within = nullptr);

    // The memory it keeps between paints.
    std::size_t memoryBytes() const noexcept;

private:
    juce::Rectangle<int> reachOf (const juce::Path&) const;
    void takeUnder (juce::Rectangle<int> reach);

    juce::Image pixels;           // ARGB, at least the area's size, reused from paint to paint
    juce::Rectangle<int> area;    // the screen pixels being composed
    juce::Rectangle<int> drawn;   // the part of them the layers reached, holding the picture under it
    const juce::Image* underneath = nullptr;
    juce::AffineTransform screen;
    float scale = 1.0f;
    bool composing = false;
};

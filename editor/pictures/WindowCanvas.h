#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <vector>

// The shapes of a moving window's paint (its glows, its spots), drawn here on a picture at the
// screen's pixels and handed to the renderer once, as one whole-pixel picture of the part they
// reached, instead of through the renderer's own fills: those build a coverage table as tall as
// the window for every shape, intersect it with the clip region and evaluate a radial gradient in
// double precision with a call per pixel. The picture starts clear; each shape is blended on it
// with the renderer's own arithmetic (its premultiplied blend, its gradients' lookup tables, its
// coverage tables, only as tall as the shape), so that a shape alone comes out to the bit as the
// renderer draws it, and shapes stacked differ from it only by the rounding of blending them
// together first: a level or two where they overlap. The gradients are looked up four pixels at a
// time with the distances in single precision.
class WindowCanvas
{
public:
    // Starts the picture of the window (editor pixels) where the paint's clip reaches it; false
    // where nothing of the window is to be painted.
    bool begin (juce::Graphics&, juce::Rectangle<int> window);

    // Hands the picture to the renderer.
    void finish (juce::Graphics&);

    // Editor pixels to the screen's, relative to the component.
    const juce::AffineTransform& toScreen() const noexcept { return screen; }

    // A shape filled with a colour, or with a gradient, both in editor pixels.
    void fill (const juce::Path&, juce::Colour);
    void fill (const juce::Path&, const juce::ColourGradient&);

    // The memory it keeps between paints.
    std::size_t memoryBytes() const noexcept;

private:
    juce::Rectangle<int> reachOf (const juce::Path&) const;

    juce::Image pixels;           // ARGB, at least the area's size, reused from paint to paint
    juce::Rectangle<int> area;    // the screen pixels being composed
    juce::Rectangle<int> drawn;   // the part of them the layers reached
    juce::AffineTransform screen;
};

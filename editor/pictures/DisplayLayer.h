#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

// A layer of the panel that changes only with the panel's size: painted once into an image at the
// screen's own pixels for that size and display scale, then copied 1:1 on every paint (the
// renderer's plain blit) instead of being drawn again. Made on the first paint at a new size or
// scale, since only a paint knows the scale of the screen it lands on. The painter covers the whole
// area with opaque paint: the picture keeps no alpha.
class DisplayLayer
{
public:
    using Painter = std::function<void (juce::Graphics&)>;

    // Draws the layer over the area (editor pixels), first painting it where the area's size or
    // the display scale changed. With caching off, the painter draws straight into g.
    void draw (juce::Graphics&, juce::Rectangle<int> area, const Painter&);

    // Forgets the picture; the next draw paints it again.
    void invalidate() noexcept { picture = {}; }

    // Off, every draw paints the layer afresh: the reference that the cached picture must match.
    void setCaching (bool shouldCache) noexcept;

    const juce::Image& getPicture() const noexcept { return picture; }

private:
    juce::Image picture;
    juce::Rectangle<int> paintedArea;
    float paintedScale = 0.0f;
    bool caching = true;
};

#pragma once

#include "editor/pictures/WindowCanvas.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <cstdint>

// The pictures of images sampled at the screen's pixels (see SampledImage.h), kept for the images
// that a window draws at the same place on tick after tick (the lamps, the sun's frames while it
// holds its angle), so that those are copied rather than sampled again and no paint allocates for
// them. An image at a new place is sampled whole, into the least recently drawn picture's pixels
// where they have the size.
class SampledPictures
{
public:
    void draw (juce::Graphics&, const juce::Image&, const juce::AffineTransform& placement, float opacity);
    // The same on a window's canvas, inside the shape (editor pixels) where one is given. Only
    // ARGB images are sampled; the windows keep theirs so.
    void draw (WindowCanvas&, const juce::Image&, const juce::AffineTransform& placement, float opacity,
               const juce::Path* within = nullptr);

    std::size_t memoryBytes() const noexcept;

private:
    struct Picture
    {
        juce::Image picture;
        juce::Point<int> origin;   // screen pixels
    };

    // An ARGB image's picture through toScreen (the placement times the display scale), sampled
    // here unless it is kept; its picture is empty where the image covers no pixel.
    const Picture& pictureOf (const juce::Image&, const juce::AffineTransform& toScreen);

    struct Entry
    {
        const juce::ImagePixelData* source = nullptr;
        juce::AffineTransform toScreen;
        Picture sampled;
        std::uint64_t lastDrawn = 0;
    };

    // Enough for every image the busiest window draws in one tick (the sun: three frames of two
    // filmstrips and three spots) and the lamps of the full panel's others.
    std::array<Entry, 16> entries;
    std::uint64_t draws = 0;
};

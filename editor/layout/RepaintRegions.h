#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

// A tick's repaint requests, handed on together at the end of the tick, joined where the
// rectangle around two of them is little larger than the two: the renderer pays for every
// rectangle of a paint's clip on each image and shape it draws (a mask over the clip's whole
// bounds), more than for painting the few pixels between near neighbours.
class RepaintRegions
{
public:
    void add (juce::Rectangle<int> area);

    // The requests since the last call, joined; the requests are forgotten. Valid until the next call.
    const std::vector<juce::Rectangle<int>>& takeJoined();

private:
    // Both keep their capacity, so that a tick allocates nothing once the panel has run a while.
    std::vector<juce::Rectangle<int>> pending, joined;
};

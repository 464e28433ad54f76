#pragma once

#include <juce_graphics/juce_graphics.h>

// How a layout places the 2048 x 683 design grid in the editor at its current size: a design
// point (x, y) lands at ((x - originX) * scaleX + offsetX, (y - originY) * scaleY + offsetY),
// each edge rounded to the nearest pixel (halves to even, as the layouts always did).
class DesignMapping
{
public:
    DesignMapping() = default;
    DesignMapping (float scaleX, float scaleY, int originX, int originY, float offsetX, float offsetY) noexcept
        : sx (scaleX), sy (scaleY), ox (originX), oy (originY), dx (offsetX), dy (offsetY)
    {
    }

    juce::Rectangle<int> map (juce::Rectangle<int> designRect) const noexcept
    {
        return { juce::roundToInt ((float) (designRect.getX() - ox) * sx + dx),
                 juce::roundToInt ((float) (designRect.getY() - oy) * sy + dy),
                 juce::roundToInt ((float) designRect.getWidth() * sx),
                 juce::roundToInt ((float) designRect.getHeight() * sy) };
    }

private:
    float sx = 0.0f, sy = 0.0f;
    int ox = 0, oy = 0;
    float dx = 0.0f, dy = 0.0f;
};

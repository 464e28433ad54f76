#pragma once

#include <juce_graphics/juce_graphics.h>

// A design rectangle of the sprite sheet, as a read-only view of the sheet's pixels.
juce::Image cutSprite (const juce::Image& spriteSheet, juce::Rectangle<int> designRect);

// Section k's column of the (erased) backdrop, enclosing whole pixels, copied so that the
// backdrop can be released.
juce::Image cutSectionColumn (const juce::Image& backdrop, int section);

// One of the LED sheet's four 192 x 192 cells: lamp off (0, 0), lamp on (1, 0),
// segment off (0, 1), segment on (1, 1).
juce::Image ledCell (const juce::Image& ledSheet, int column, int row);

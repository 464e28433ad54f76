#pragma once

#include <array>
#include <juce_graphics/juce_graphics.h>

// Where things lie on the backdrop and the sprite sheet, in the 2048 x 683 design grid, and how a
// design rectangle maps onto a picture of any size.
constexpr int designWidth = 2048;
constexpr int designHeight = 683;

// Bands of printed text on the backdrop: the five section titles, THRESHOLD and the card area.
extern const std::array<juce::Rectangle<int>, 7> labelBands;

// Each section's column (x, 195, width, 364), in table order Body, Tape, Sheen, Attack, Density.
extern const std::array<juce::Rectangle<int>, 5> sectionColumns;

// Each section's artwork window, where the sprite sheet holds its artwork.
extern const std::array<juce::Rectangle<int>, 5> sectionArtRects;

extern const std::array<juce::Rectangle<int>, 2> reelRects;
extern const juce::Rectangle<int> faderCapRect;

// In pixels of the sunspot photograph, not design units.
extern const juce::Rectangle<int> sunspotGroupRect;

// Scales a design rectangle to the picture's pixels, rounding each value to the nearest pixel.
juce::Rectangle<int> designToPicture (juce::Rectangle<int> designRect, const juce::Image& picture);

// The smallest whole-pixel rectangle that encloses the scaled design rectangle.
juce::Rectangle<int> designToPictureEnclosing (juce::Rectangle<int> designRect, const juce::Image& picture);

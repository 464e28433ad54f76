#pragma once

#include "artwork/SectionGeometry.h"

#include <array>
#include <juce_graphics/juce_graphics.h>

// Where things lie on the backdrop and the sprite sheet, in the 2048 x 683 design grid, and how a
// design rectangle maps onto a picture of any size. The rectangles are the panel's design
// (artwork/PanelDesign.json, through artwork/SectionGeometry.h); here as the pictures use them.
constexpr int designWidth = design::width;
constexpr int designHeight = design::height;

juce::Rectangle<int> toRectangle (DesignRect designRect);

// Bands of printed text on the backdrop: the section titles in table order, THRESHOLD and
// the card area.
constexpr int thresholdLabelBand = (int) numSections;
constexpr int cardLabelBand = (int) numSections + 1;
extern const std::array<juce::Rectangle<int>, numSections + 2> labelBands;

// Each section's column and artwork window (where the sprite sheet holds its artwork), in table
// order.
extern const std::array<juce::Rectangle<int>, numSections> sectionColumns;
extern const std::array<juce::Rectangle<int>, numSections> sectionArtRects;

// The Tape window's two reels: where the sprite sheet holds them and where the panel turns them.
// The rendered reels are round, 125 units across, centred in these squares.
extern const std::array<juce::Rectangle<int>, 2> reelRects;
extern const juce::Rectangle<int> faderCapRect;

// In pixels of the sunspot photograph, not design units.
extern const juce::Rectangle<int> sunspotGroupRect;

// Scales a design rectangle to the picture's pixels, rounding each value to the nearest pixel.
juce::Rectangle<int> designToPicture (juce::Rectangle<int> designRect, const juce::Image& picture);

// The smallest whole-pixel rectangle that encloses the scaled design rectangle.
juce::Rectangle<int> designToPictureEnclosing (juce::Rectangle<int> designRect, const juce::Image& picture);

#pragma once

#include "processor/interface/SectionRegistry.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// Every image the panel draws outside the section windows (which prepare their own), prepared
// from the embedded pictures once at construction and, for the size-dependent ones, at each
// resize. Anything that failed to load stays empty and
// draws nothing.
struct PanelImages
{
    // The single-section panel keeps only its own section's column; once its window has cut its
    // pictures, releaseSpriteSheet lets the sheet go.
    void prepareSingleSection (SectionId);
    void releaseSpriteSheet() { spriteSheet = {}; }
    // The full panel keeps the erased backdrop for the rescale at every resize.
    void prepareFullPanel();
    // Full panel: the backdrop at the editor's size and the meter segments at their final size.
    void rescaleForFullPanel (int width, int height, int segmentWidth, int segmentHeight);
    // Full panel on a screen whose display scale is not 1: the backdrop at the screen's pixels for
    // the editor's size (enlarged from the picture where the picture is smaller), so that it is
    // drawn as a plain copy. Made again only when that size changes.
    const juce::Image& backdropForDisplay (int width, int height, float displayScale);
    // Full panel: the meter segments at the screen's pixels, the editor-sized ones at display scale
    // 1; on other screens made from the cells, again only when the scale or the segments' size
    // changes, so that they are copied 1:1 rather than enlarged by the renderer on every tick.
    struct MeterSegments
    {
        juce::Image off, on, red;
    };
    MeterSegments segmentsForDisplay (float displayScale);

    juce::Image backdrop;          // erased working copy (full panel)
    juce::Image scaledBackdrop;    // W x H (full panel)
    juce::Image displayBackdrop;   // W x H times the display scale, when not 1 (full panel)
    juce::Image spriteSheet;
    juce::Image knobImage;
    juce::Image faderCapImage;
    juce::Image columnImage;                               // single-section panel
    juce::Image lampOffImage, lampOnImage, redLampImage;   // full panel
    juce::Image segmentOffCell, segmentOnCell, redSegmentCell;
    juce::Image segmentOffImage, segmentOnImage, redSegmentImage;   // at the meter segment size
    MeterSegments displaySegments;   // the segment size times the display scale, when not 1
    juce::Image cardFrontImage, cardBackImage;

private:
    void loadSharedPictures();
    void prepareLampCells (const juce::Image& ledSheet);
    void prepareMeterCells (const juce::Image& ledSheet);
};

/*
 * Loads the panel's embedded pictures, then cuts, tints and rescales them into the images that get
 * drawn. One of the two prepare methods runs first: the single-section one ends with just a
 * column, the full-panel one keeps the erased backdrop and the meter cells as masters.
 * rescaleForFullPanel then makes the editor-sized copies, and the two display methods make copies
 * at the screen's pixels on demand.
 */
#include "editor/pictures/PanelImages.h"

#include "artwork/ArtworkGeometry.h"
#include "artwork/ArtworkRegistry.h"
#include "artwork/CardImages.h"
#include "artwork/ImageRescale.h"
#include "artwork/LabelBandEraser.h"
#include "artwork/PixelTints.h"
#include "artwork/SpriteCuts.h"
#include "editor/pictures/SampledImage.h"

#include <algorithm>
#include <numeric>

namespace
{
// Every band: the section titles, THRESHOLD and the card area.
std::vector<int> allLabelBands()
{
    // Sized first, then numbered from 0: three bands would give 0, 1, 2.
    std::vector<int> bands ((size_t) labelBands.size());
    std::iota (bands.begin(), bands.end(), 0);
    return bands;
}
}   // namespace

void PanelImages::loadSharedPictures()
{
    backdrop = loadArtwork ("IvoryFieldBackdrop_png");
    spriteSheet = loadArtwork ("IvoryFieldSprites_png");
    knobImage = loadArtwork ("HexleyKnob_png");
}

// In the sheet's cells the first index is 0 for unlit and 1 for lit; the second is 0 for the lamp
// and 1 for the meter segment.
void PanelImages::prepareLampCells (const juce::Image& ledSheet)
{
    lampOffImage = ledCell (ledSheet, 0, 0);
    lampOnImage = ledCell (ledSheet, 1, 0);
}

void PanelImages::prepareMeterCells (const juce::Image& ledSheet)
{
    segmentOffCell = ledCell (ledSheet, 0, 1);
    segmentOnCell = ledCell (ledSheet, 1, 1);
}

void PanelImages::prepareSingleSection (SectionId id)
{
    // A section's title band and its column are the section's row of their tables.
    const auto row = indexOf (id);
    loadSharedPictures();
    // The erase must precede the cut, because the column is taken from the erased backdrop.
    backdrop = eraseLabelBands (backdrop, { (int) row });
    columnImage = cutSectionColumn (backdrop, (int) row);
    backdrop = {};
}

void PanelImages::prepareFullPanel()
{
    loadSharedPictures();
    const auto cardFace = loadArtwork ("HexleyPokerCard_png");
    cardFrontImage = prepareCardFront (cardFace);
    cardBackImage = drawCardBack();
    const auto ledSheet = loadArtwork ("HexleyLed_png");
    prepareLampCells (ledSheet);
    prepareMeterCells (ledSheet);
    // The red versions are tinted from the lit cells, so both cell methods have to run before
    // this.
    redLampImage = recolourRed (lampOnImage);
    redSegmentCell = recolourRed (segmentOnCell);

    backdrop = eraseLabelBands (backdrop, allLabelBands());

    faderCapImage = cutSprite (spriteSheet, faderCapRect);
}

void PanelImages::rescaleForFullPanel (int width, int height, int segmentWidth, int segmentHeight)
{
    scaledBackdrop = rescaleHighQuality (backdrop, width, height);
    // An emptied image has 0 x 0 bounds, so the next display request fails its size test and
    // rebuilds from the masters.
    displayBackdrop = {};
    displaySegments = {};
    // Scaled from the cells rather than the previous segments, so repeated resizes don't add up
    // their losses.
    segmentOffImage = rescaleHighQuality (segmentOffCell, segmentWidth, segmentHeight);
    segmentOnImage = rescaleHighQuality (segmentOnCell, segmentWidth, segmentHeight);
    redSegmentImage = rescaleHighQuality (redSegmentCell, segmentWidth, segmentHeight);
}

const juce::Image& PanelImages::backdropForDisplay (int width, int height, float displayScale)
{
    const auto pixels = screenPixelSize (width, height, displayScale);
    // The copy's own bounds are the cache key, so scales that give the same pixel size share one
    // copy.
    if (displayBackdrop.getBounds() != pixels)
        displayBackdrop = rescaleHighQuality (backdrop, pixels.getWidth(), pixels.getHeight());
    return displayBackdrop;
}

PanelImages::MeterSegments PanelImages::segmentsForDisplay (float displayScale)
{
    if (displayScale == 1.0f)
        return { segmentOffImage, segmentOnImage, redSegmentImage };
    const auto pixels = screenPixelSize (segmentOffImage.getWidth(), segmentOffImage.getHeight(), displayScale);
    // Testing one segment is enough, since all three are replaced together at one size.
    if (displaySegments.off.getBounds() != pixels)
        displaySegments = { rescaleHighQuality (segmentOffCell, pixels.getWidth(), pixels.getHeight()),
                            rescaleHighQuality (segmentOnCell, pixels.getWidth(), pixels.getHeight()),
                            rescaleHighQuality (redSegmentCell, pixels.getWidth(), pixels.getHeight()) };
    return displaySegments;
}

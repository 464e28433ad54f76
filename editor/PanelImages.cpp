/*
 * Loads the panel artwork and cuts, recolours and rescales it into the pictures that painting
 * draws. A single-section panel takes its column and sprites and then lets go of the backdrop and
 * sprite sheet. The full panel keeps the backdrop, because rescaleForFullPanel and
 * backdropForDisplay both make their sized copies from it, so prepareFullPanel has to run before
 * either. The display copy is made on demand and reused while its pixel size stays the same.
 */
#include "editor/PanelImages.h"

#include "artwork/ArtworkGeometry.h"
#include "artwork/ArtworkRegistry.h"
#include "artwork/CardImages.h"
#include "artwork/ImageRescale.h"
#include "artwork/LabelBandEraser.h"
#include "artwork/PixelTints.h"
#include "artwork/SheenImages.h"
#include "artwork/SpriteCuts.h"

#include <algorithm>
#include <numeric>

namespace
{
// Every band: the five section titles, THRESHOLD and the card area.
std::vector<int> allLabelBands()
{
    // Filled with 0, 1, 2 and so on, one index for each row of labelBands.
    std::vector<int> bands ((size_t) labelBands.size());
    std::iota (bands.begin(), bands.end(), 0);
    return bands;
}
}

void PanelImages::loadSharedPictures()
{
    backdrop = loadArtwork ("IvoryFieldBackdrop_png");
    spriteSheet = loadArtwork ("IvoryFieldSprites_png");
    knobImage = loadArtwork ("HexleyKnob_png");
}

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

void PanelImages::prepareSheenImages()
{
    sheenFootageFrames = filmstripFrames (loadArtwork ("HexleySolarFootage_png"));
    sheenPaleFrames = filmstripFrames (loadArtwork ("HexleySolarPale_png"));
    // The leading :: picks the free function; inside this method the plain name means the member
    // being assigned.
    sunspotMask = ::sunspotMask (loadArtwork ("HexleySunspots_jpg"));
}

void PanelImages::prepareSingleSection (SectionId id)
{
    // A section's title band and its column are the section's row of their tables.
    const auto row = indexOf (id);
    loadSharedPictures();
    // The printed title has to go before the column is cut, or it would show beneath the title
    // that painting writes.
    backdrop = eraseLabelBands (backdrop, { (int) row });
    columnImage = cutSectionColumn (backdrop, (int) row);
    // The column is now a picture of its own, so this panel needs no more of the backdrop.
    backdrop = {};

    sectionArtImages[row] = cutSprite (spriteSheet, sectionArtRects[row]);
    if (id == SectionId::tape)
    {
        for (size_t i = 0; i < reelImages.size(); ++i)
            reelImages[i] = cutSprite (spriteSheet, reelRects[i]);
        prepareLampCells (loadArtwork ("HexleyLed_png"));
    }
    else if (id == SectionId::sheen)
    {
        prepareSheenImages();
    }
    spriteSheet = {};
}

void PanelImages::prepareFullPanel()
{
    loadSharedPictures();
    prepareSheenImages();
    const auto cardFace = loadArtwork ("HexleyPokerCard_png");
    cardFrontImage = prepareCardFront (cardFace);
    cardBackImage = drawCardBack();
    const auto ledSheet = loadArtwork ("HexleyLed_png");
    prepareLampCells (ledSheet);
    prepareMeterCells (ledSheet);
    // The red versions are made from the lit cells, so both cell preparations must come first.
    redLampImage = recolourRed (lampOnImage);
    redSegmentCell = recolourRed (segmentOnCell);

    backdrop = eraseLabelBands (backdrop, allLabelBands());

    faderCapImage = cutSprite (spriteSheet, faderCapRect);
    for (size_t k = 0; k < sectionArtImages.size(); ++k)
        sectionArtImages[k] = cutSprite (spriteSheet, sectionArtRects[k]);
    for (size_t i = 0; i < reelImages.size(); ++i)
        reelImages[i] = cutSprite (spriteSheet, reelRects[i]);
}

void PanelImages::rescaleForFullPanel (int width, int height, int segmentWidth, int segmentHeight)
{
    scaledBackdrop = rescaleHighQuality (backdrop, width, height);
    // An empty image has width 0, so the next backdropForDisplay call makes a new copy.
    displayBackdrop = {};
    segmentOffImage = rescaleHighQuality (segmentOffCell, segmentWidth, segmentHeight);
    segmentOnImage = rescaleHighQuality (segmentOnCell, segmentWidth, segmentHeight);
    redSegmentImage = rescaleHighQuality (redSegmentCell, segmentWidth, segmentHeight);
}

const juce::Image& PanelImages::backdropForDisplay (int width, int height, float displayScale)
{
    // The copy is capped at the backdrop's own size, since going beyond it adds no detail. With a
    // 2048-pixel backdrop, a 1200-pixel editor at scale 2 gets 2048 pixels, not 2400, so callers
    // must scale by the size they receive.
    const int pixelWidth = std::min (juce::roundToInt ((float) width * displayScale), backdrop.getWidth());
    const int pixelHeight = std::min (juce::roundToInt ((float) height * displayScale), backdrop.getHeight());
    if (displayBackdrop.getWidth() != pixelWidth || displayBackdrop.getHeight() != pixelHeight)
        displayBackdrop = rescaleHighQuality (backdrop, pixelWidth, pixelHeight);
    return displayBackdrop;
}

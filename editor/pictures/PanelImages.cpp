#include "editor/pictures/PanelImages.h"

#include "artwork/ArtworkGeometry.h"
#include "artwork/ArtworkRegistry.h"
#include "artwork/CardImages.h"
#include "artwork/ImageRescale.h"
#include "artwork/LabelBandEraser.h"
#include "artwork/PixelTints.h"
#include "artwork/SheenImages.h"
#include "artwork/SpriteCuts.h"
#include "editor/pictures/SampledImage.h"

#include <algorithm>
#include <numeric>

namespace
{
// The pictures drawn turned or stretched on every tick get pixels of their own: read as views
// into a whole sheet, every row would be a sheet's width away from the last.
juce::Image ownPixels (const juce::Image& view)
{
    return view.isValid() ? view.createCopy() : juce::Image();
}

std::vector<juce::Image> ownPixels (const std::vector<juce::Image>& views)
{
    std::vector<juce::Image> copies;
    for (const auto& view : views)
        copies.push_back (ownPixels (view));
    return copies;
}

void cutReels (std::array<juce::Image, 2>& reels, const juce::Image& spriteSheet)
{
    for (size_t i = 0; i < reels.size(); ++i)
        reels[i] = ownPixels (cutSprite (spriteSheet, reelRects[i]));
}

// Every band: the five section titles, THRESHOLD and the card area.
std::vector<int> allLabelBands()
{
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
    sheenFootageFrames = ownPixels (filmstripFrames (loadArtwork ("HexleySolarFootage_png")));
    sheenPaleFrames = ownPixels (filmstripFrames (loadArtwork ("HexleySolarPale_png")));
    sunspotMask = ::sunspotMask (loadArtwork ("HexleySunspots_jpg"));
}

void PanelImages::prepareSingleSection (SectionId id)
{
    // A section's title band and its column are the section's row of their tables.
    const auto row = indexOf (id);
    loadSharedPictures();
    backdrop = eraseLabelBands (backdrop, { (int) row });
    columnImage = cutSectionColumn (backdrop, (int) row);
    backdrop = {};

    sectionArtImages[row] = ownPixels (cutSprite (spriteSheet, sectionArtRects[row]));
    if (id == SectionId::tape)
    {
        cutReels (reelImages, spriteSheet);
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
    redLampImage = recolourRed (lampOnImage);
    redSegmentCell = recolourRed (segmentOnCell);

    backdrop = eraseLabelBands (backdrop, allLabelBands());

    faderCapImage = cutSprite (spriteSheet, faderCapRect);
    for (size_t k = 0; k < sectionArtImages.size(); ++k)
        sectionArtImages[k] = ownPixels (cutSprite (spriteSheet, sectionArtRects[k]));
    cutReels (reelImages, spriteSheet);
}

void PanelImages::rescaleForFullPanel (int width, int height, int segmentWidth, int segmentHeight)
{
    scaledBackdrop = rescaleHighQuality (backdrop, width, height);
    displayBackdrop = {};
    displaySegments = {};
    segmentOffImage = rescaleHighQuality (segmentOffCell, segmentWidth, segmentHeight);
    segmentOnImage = rescaleHighQuality (segmentOnCell, segmentWidth, segmentHeight);
    redSegmentImage = rescaleHighQuality (redSegmentCell, segmentWidth, segmentHeight);
}

const juce::Image& PanelImages::backdropForDisplay (int width, int height, float displayScale)
{
    const auto pixels = screenPixelSize (width, height, displayScale);
    if (displayBackdrop.getBounds() != pixels)
        displayBackdrop = rescaleHighQuality (backdrop, pixels.getWidth(), pixels.getHeight());
    return displayBackdrop;
}

PanelImages::MeterSegments PanelImages::segmentsForDisplay (float displayScale)
{
    if (displayScale == 1.0f)
        return { segmentOffImage, segmentOnImage, redSegmentImage };
    const auto pixels = screenPixelSize (segmentOffImage.getWidth(), segmentOffImage.getHeight(), displayScale);
    if (displaySegments.off.getBounds() != pixels)
        displaySegments = { rescaleHighQuality (segmentOffCell, pixels.getWidth(), pixels.getHeight()),
                            rescaleHighQuality (segmentOnCell, pixels.getWidth(), pixels.getHeight()),
                            rescaleHighQuality (redSegmentCell, pixels.getWidth(), pixels.getHeight()) };
    return displaySegments;
}

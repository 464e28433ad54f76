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

namespace
{
constexpr int tapeSection = 1;
constexpr int sheenSection = 2;
constexpr int fullPanelBands[] = { 0, 1, 2, 3, 4, 5, 6 };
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
    sunspotMask = ::sunspotMask (loadArtwork ("HexleySunspots_jpg"));
}

void PanelImages::prepareSingleSection (int section)
{
    loadSharedPictures();
    backdrop = eraseLabelBands (backdrop, { section });
    columnImage = cutSectionColumn (backdrop, section);
    backdrop = {};

    sectionArtImages[(size_t) section] = cutSprite (spriteSheet, sectionArtRects[(size_t) section]);
    if (section == tapeSection)
    {
        for (size_t i = 0; i < reelImages.size(); ++i)
            reelImages[i] = cutSprite (spriteSheet, reelRects[i]);
        prepareLampCells (loadArtwork ("HexleyLed_png"));
    }
    else if (section == sheenSection)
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

    backdrop = eraseLabelBands (backdrop, { std::begin (fullPanelBands), std::end (fullPanelBands) });

    faderCapImage = cutSprite (spriteSheet, faderCapRect);
    for (size_t k = 0; k < sectionArtImages.size(); ++k)
        sectionArtImages[k] = cutSprite (spriteSheet, sectionArtRects[k]);
    for (size_t i = 0; i < reelImages.size(); ++i)
        reelImages[i] = cutSprite (spriteSheet, reelRects[i]);
}

void PanelImages::rescaleForFullPanel (int width, int height, int segmentWidth, int segmentHeight)
{
    scaledBackdrop = rescaleHighQuality (backdrop, width, height);
    displayBackdrop = {};
    segmentOffImage = rescaleHighQuality (segmentOffCell, segmentWidth, segmentHeight);
    segmentOnImage = rescaleHighQuality (segmentOnCell, segmentWidth, segmentHeight);
    redSegmentImage = rescaleHighQuality (redSegmentCell, segmentWidth, segmentHeight);
}

const juce::Image& PanelImages::backdropForDisplay (int width, int height, float displayScale)
{
    const int pixelWidth = std::min (juce::roundToInt ((float) width * displayScale), backdrop.getWidth());
    const int pixelHeight = std::min (juce::roundToInt ((float) height * displayScale), backdrop.getHeight());
    if (displayBackdrop.getWidth() != pixelWidth || displayBackdrop.getHeight() != pixelHeight)
        displayBackdrop = rescaleHighQuality (backdrop, pixelWidth, pixelHeight);
    return displayBackdrop;
}

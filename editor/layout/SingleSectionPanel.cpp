/*
 * Shows one section enlarged on a plate, painted in layers: a static picture of plate, frame and
 * column artwork, then the veil, the window and the title, with rows of text above and below. The
 * constructor makes the window and connects the dial. A resize derives one mapping from design
 * units to pixels, from which the dial, the window and the column take their places, so it is set
 * first. A tick moves the dial and then the window, and asks for repaints.
 */
#include "editor/layout/SingleSectionPanel.h"

#include "artwork/ArtworkGeometry.h"
#include "editor/painting/PaintingHelpers.h"
#include "editor/painting/PanelColours.h"
#include "editor/painting/PanelFonts.h"
#include "editor/pictures/SampledImage.h"
#include "editor/geometry/PanelGeometry.h"
#include "editor/windows/SectionWindow.h"

using painting::atAlpha;
using painting::drawCentredTextIfVisible;

namespace
{
namespace colours
{
const juce::Colour surround { 0xFF22190F };
const juce::Colour plateTopLeft { 0xFFFFF1DB }, plateBottomRight { 0xFFB78C62 };
const juce::Colour plateAt42 { 0xFFF1D6AE }, plateAt87 { 0xFFF7E3C4 };
const juce::Colour plateEdge { 0xFF966A40 };
const juce::Colour makerName { 0xFF392515 };
const juce::Colour columnFrame { 0xFF8E623B }, columnWell { 0xFF39291D };
const juce::Colour companyName { 0xFF553818 };
}   // namespace colours

// The column is shown enlarged: centred, its top at 14 % of the height, filling at most 86 % of
// the width and 69 % of the height.
constexpr float columnWidthShare = 0.86f, columnHeightShare = 0.69f, columnTopShare = 0.14f;

// The panel's proportions, as fractions of the editor's width W or height H.
constexpr float plateInset = 0.024f, plateCorner = 0.055f;   // of W
constexpr float plateEdgeInset = 0.013f, plateEdgeThickness = 0.003f;
constexpr float frameMargin = 0.014f, frameCorner = 0.047f, columnCorner = 0.04f;
constexpr float makerFont = 0.045f, titleFont = 0.072f, titleDrop = 0.025f;

// The dropped title keeps the same clearance above every window (design units from the band's top
// to the window's top, the lowest window's): most windows start higher than the lowest, and at
// the band's own height their titles would sit on the window's frame.
constexpr int titleClearance = 48;

// Only y changes, on a copy of the section's band: a window at design y 200 puts the band at 152.
DesignRect titleBandAboveWindow (const SectionPlace& place)
{
    auto band = place.titleBand;
    band.y = place.window.y - titleClearance;
    return band;
}
constexpr float companyFont = 0.044f, hintFont = 0.032f;
constexpr float makerTop = 0.063f, makerHeight = 0.045f;   // of H
constexpr float companyTop = 0.877f, companyHeight = 0.032f;
constexpr float hintTop = 0.917f, hintHeight = 0.03f;
constexpr float veilAlpha = 0.8f;
constexpr float valueTextWidth = 0.34f, valueTextHeight = 0.047f, valueFont = 0.039f;

const char* const makerNameText = "TOVREL BRANNOCH";
const char* const companyNameText = "Corvane";
const char* const hintText = "Drag to adjust  /  Click to bypass";

// A row spans the whole width, so centred text lies on the panel's middle line. At a height of 800
// the maker's row starts at 50 (rounded from 50.4) and is 36 high.
juce::Rectangle<float> textRow (float width, float height, float top, float rowHeight)
{
    return juce::Rectangle<int> (0, juce::roundToInt (top * height), juce::roundToInt (width),
                                 juce::roundToInt (rowHeight * height))
        .toFloat();
}

void paintPlate (juce::Graphics& g, float width, float height)
{
    const auto plate = juce::Rectangle<float> (width, height).reduced (plateInset * width);

    juce::ColourGradient gradient (colours::plateTopLeft, 0.0f, 0.0f, colours::plateBottomRight, width, height, false);
    gradient.addColour (0.42, colours::plateAt42);
    gradient.addColour (0.87, colours::plateAt87);
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (plate, plateCorner * width);

    g.setColour (colours::plateEdge);
    g.drawRoundedRectangle (plate.reduced (plateEdgeInset * width), plateCorner * width, plateEdgeThickness * width);
}

// Whether an area lies where the rounded column covers every pixel: clear of its corners.
bool isInsideRoundedColumn (juce::Rectangle<int> area, juce::Rectangle<float> column, float corner)
{
    // Two bands are tried: the column without its top and bottom corner strips, then without its
    // side strips. An area must fit whole into one of them, so the full column fails and gets the
    // path clip.
    const auto inside = area.toFloat();
    return column.reduced (0.0f, corner).contains (inside) || column.reduced (corner, 0.0f).contains (inside);
}
}   // namespace

SingleSectionPanel::SingleSectionPanel (PanelParts& partsToUse, juce::AudioProcessorValueTreeState& tree, SectionId id)
    : PanelLayout (partsToUse), section (id)
{
    parts.images.prepareSingleSection (section);
    addSectionWindow (section);
    // The window has cut its pictures by now, so the sheet can go. Released earlier, it would
    // leave addSectionWindow nothing to cut from.
    parts.images.releaseSpriteSheet();
    parts.controls.attachSectionDial (tree, section, parts.images.knobImage, repaintWindowOf (section),
                                      repaintDialAndWindowOf (section));
    addAndMakeVisible (parts.controls.sectionDial (section));
}

SingleSectionPanel::~SingleSectionPanel() = default;

PanelLayout::Feeds SingleSectionPanel::getFeeds() const
{
    return { getSectionWindow (section)->showsHistory(), false, false };
}

bool SingleSectionPanel::hasBaseImage() const
{
    return parts.images.columnImage.isValid();
}

// The static layer's picture, once a paint has made it for this size and scale.
const juce::Image* SingleSectionPanel::pictureUnderWindows (float displayScale)
{
    // A picture left from another size or display scale would not line up with the window. paint
    // draws the static layer before the column, so a current picture can already be there when the
    // window asks.
    const auto& picture = staticLayer.getPicture();
    if (! picture.isValid() || picture.getBounds() != screenPixelSize (getWidth(), getHeight(), displayScale))
        return nullptr;
    return &picture;
}

//==============================================================================
DesignMapping SingleSectionPanel::columnMapping() const
{
    const float width = (float) getWidth(), height = (float) getHeight();
    const auto column = sectionColumns[indexOf (section)];
    // The smaller ratio serves both axes, so the column keeps its shape and stays within both
    // limits. In a 600 x 800 editor a column of 250 x 500 units would allow 2.064 by width and
    // 1.104 by height, so 1.104 is used.
    const float s = std::min (columnWidthShare * width / (float) column.getWidth(),
                              columnHeightShare * height / (float) column.getHeight());
    const int centreOffset = column.getWidth() / 2 + column.getX();
    return { s, s, centreOffset, column.getY(), 0.5f * width, columnTopShare * height };
}

void SingleSectionPanel::resized()
{
    setMapping (columnMapping());
    placeDial();
    placeSectionWindow (section);
}

void SingleSectionPanel::placeDial()
{
    const int index = panel::dialIndexOf (section);
    auto& dial = parts.controls.sectionDial (section);
    const auto knob = panel::knobAreas[(size_t) index];
    const float width = (float) getWidth(), height = (float) getHeight();

    // Setting the style can make JUCE build a new text box, so styleValueText has to come after
    // it.
    dial.setTextBoxStyle (juce::Slider::TextBoxBelow, false, juce::roundToInt (valueTextWidth * width),
                          juce::roundToInt (valueTextHeight * height));
    // The dial is centred on the knob and starts 5 units above it: a knob at x 300, 80 wide, gives
    // a left edge of 300 + 40 - 79 = 261 design units.
    dial.setBounds (mapFromDesign ({ knob.getX() + knob.getWidth() / 2 - panel::sectionDialWidth / 2, knob.getY() - 5,
                                     panel::sectionDialWidth, panel::singleDialBottom - knob.getY() }));
    placeKnob (dial, index);
    styleValueText (dial, valueFont * height);
}

void SingleSectionPanel::advanceControls (const TickInputs&, const EasingSteps& steps)
{
    advanceSectionDial (section, steps);
}

//==============================================================================
void SingleSectionPanel::paint (juce::Graphics& g)
{
    const float width = (float) getWidth(), height = (float) getHeight();
    const auto column = mapFromDesign (sectionColumns[indexOf (section)]).toFloat();

    staticLayer.draw (g, getLocalBounds(),
                      [this, column] (juce::Graphics& layer) { paintStaticLayer (layer, column); });
    drawCentredTextIfVisible (g, makerNameText, textRow (width, height, makerTop, makerHeight), colours::makerName,
                              panelFont (makerFont * width, true));

    if (g.clipRegionIntersects (column.getSmallestIntegerContainer()))
        paintColumn (g, column);

    drawCentredTextIfVisible (g, companyNameText, textRow (width, height, companyTop, companyHeight),
                              colours::companyName, panelFont (companyFont * width, true));
    drawCentredTextIfVisible (g, hintText, textRow (width, height, hintTop, hintHeight), colours::companyName,
                              panelFont (hintFont * width, false));
}

// What changes only with the size: the plate, the column's frame and the column's artwork.
void SingleSectionPanel::paintStaticLayer (juce::Graphics& g, juce::Rectangle<float> column) const
{
    const float width = (float) getWidth(), height = (float) getHeight();
    g.fillAll (colours::surround);
    paintPlate (g, width, height);

    // Filled before the clip is reduced, because the frame reaches past the column, by 8.4 pixels
    // on each side at a width of 600. The well then covers its middle and shows wherever the
    // artwork is not opaque.
    g.setColour (colours::columnFrame);
    g.fillRoundedRectangle (column.expanded (frameMargin * width), frameCorner * width);
    g.setColour (colours::columnWell);
    g.fillRoundedRectangle (column, columnCorner * width);

    reduceClipToColumn (g, column);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImage (parts.images.columnImage, column);
}

// Everything in the column lies inside its rounded corners. A repaint clear of the corners (the
// window's, every tick) needs no path clip.
void SingleSectionPanel::reduceClipToColumn (juce::Graphics& g, juce::Rectangle<float> column) const
{
    // The same radius as the well's in paintStaticLayer. The path clip stays on g, so a caller
    // that draws outside the column afterwards has to save the state first.
    const float corner = columnCorner * (float) getWidth();
    if (isInsideRoundedColumn (g.getClipBounds(), column, corner))
        return;
    juce::Path corners;
    corners.addRoundedRectangle (column, corner);
    g.reduceClipRegion (corners);
}

// What moves over the column: the veil of a switched-off section, the window and the title.
void SingleSectionPanel::paintColumn (juce::Graphics& g, juce::Rectangle<float> column)
{
    const float width = (float) getWidth();
    const float enable = parts.controls.sectionDial (section).getEnableLevel();

    // Puts the clip back on return, as the company name and the hint are drawn after this, below
    // the column.
    juce::Graphics::ScopedSaveState inColumn (g);
    reduceClipToColumn (g, column);

    // The veil fades as the section comes on: at an enable level of 0.25 its alpha is 0.75 x 0.8 =
    // 0.6, and at 1 it is not drawn. It goes under the window, which receives the enable level
    // itself.
    if (enable < 1.0f)
    {
        g.setColour (atAlpha (panelColours::sectionVeil, (1.0f - enable) * veilAlpha));
        g.fillRect (column);
    }

    if (g.clipRegionIntersects (getSectionRect (section)))
        drawSectionWindow (g, section);

    const auto& row = sectionInfo (section);
    // The drop is added after the mapping, 15 pixels at a width of 600, so it follows the editor's
    // width and not the column's scale. The title comes last and lies over the veil and the
    // window.
    const auto titleBox = mapFromDesign (toRectangle (titleBandAboveWindow (sectionPlace (section))))
                              .translated (0, juce::roundToInt (titleDrop * width))
                              .toFloat();
    drawCentredTextIfVisible (g, row.title, titleBox, panelColours::titleColour (enable),
                              panelFont (titleFont * width, true));
}

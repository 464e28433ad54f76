// The editor's own picture in both layouts. Every layer reads the animation state and the
// layout's rectangles; nothing here moves anything or keeps anything between paints.
#include "editor/HexleyEditor.h"

#include "artwork/ArtworkGeometry.h"
#include "artwork/HexleyLogo.h"
#include "editor/PaintingHelpers.h"
#include "editor/PanelFonts.h"
#include "editor/PanelGeometry.h"

using painting::atAlpha;
using painting::drawCentredText;
using painting::drawImageAtOpacity;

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
const juce::Colour sectionVeil { 0xFF454545 };
const juce::Colour titleOff { 0xFFA7A29A }, titleOn { 0xFFF9E6C6 };
const juce::Colour fullPanelGround { 0xFFFFFFFF };
const juce::Colour limiterVeil { 0xFF272622 };
const juce::Colour limiterLabelOff { 0xFF34302B }, limiterLabelOn { 0xFF302011 };
const juce::Colour badgeBody { 0xFF121315 }, badgeRim { 0xFFAD895B };
// The edge colour has zero alpha, so the glow fades out completely before the rim.
const juce::Colour badgeGlowCentre { 0xFFE09840 }, badgeGlowEdge { 0x00FF971C };
const juce::Colour badgeInk { 0xFFF0DDAB }, badgeInkGlowing { 0xFFFFCC69 }, badgeInkBlinking { 0xFFFFA18A };
const juce::Colour meterWell { 0xFF382519 };
}

// The single-section panel's proportions, as fractions of the editor's width W or height H.
namespace single
{
// At a width of 500 pixels the plate is inset by 12 and its corners have a radius of 27.5.
constexpr float plateInset = 0.024f, plateCorner = 0.055f;       // of W
constexpr float plateEdgeInset = 0.013f, plateEdgeThickness = 0.003f;
constexpr float frameMargin = 0.014f, frameCorner = 0.047f, columnCorner = 0.04f;
constexpr float makerFont = 0.045f, titleFont = 0.072f, titleDrop = 0.025f;
constexpr float companyFont = 0.044f, hintFont = 0.032f;
constexpr float makerTop = 0.063f, makerHeight = 0.045f;         // of H
constexpr float companyTop = 0.877f, companyHeight = 0.032f;
constexpr float hintTop = 0.917f, hintHeight = 0.03f;
constexpr float veilAlpha = 0.8f;
}

namespace full
{
// The section veil's corner, like the meter's below, is in pixels and does not grow with the
// panel; limiterVeilCorner is a fraction of the limiter area's width.
constexpr float sectionVeilAlpha = 0.65f, sectionVeilCorner = 5.0f;
constexpr float titleFont = 0.045f, limiterLabelFont = 0.025f;   // of H
constexpr float limiterVeilAlpha = 0.39f, limiterVeilCorner = 0.059f;
constexpr float meterCorner = 7.0f, meterFullScale = 2.1f;
constexpr float meterInsetX = 0.21f, meterInsetY = 0.07f;
constexpr float segmentDarkOpacity = 0.45f;
constexpr float badgeLedOffOpacity = 0.72f, overFlashVisible = 0.001f;
}

const char* const makerNameText = "TOVREL BRANNOCH";
const char* const companyNameText = "Corvane";
const char* const hintText = "Drag to adjust  /  Click to bypass";

juce::Rectangle<float> textRow (float width, float height, float top, float rowHeight)
{
    return juce::Rectangle<int> (0, juce::roundToInt (top * height), juce::roundToInt (width),
                                 juce::roundToInt (rowHeight * height))
        .toFloat();
}

// 0 gives the grey of a bypassed section and 1 the warm lit colour; values between blend the two,
// so the title fades along with the veil.
juce::Colour titleColour (float enableLevel)
{
    return colours::titleOff.interpolatedWith (colours::titleOn, enableLevel);
}

void paintPlate (juce::Graphics& g, float width, float height)
{
    using namespace single;
    const auto plate = juce::Rectangle<float> (width, height).reduced (plateInset * width);

    // The gradient runs from corner to corner of the whole editor, not of the inset plate, so the
    // plate's own corners already lie a little way into it.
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
    // The two shortened rectangles form a cross that leaves out only the corner squares. An area
    // must fit wholly inside one arm. In a 100 x 300 column with corner 12, a full-width area from
    // y 12 to 288 passes and one starting at y 0 does not. A false answer only costs fills that
    // get covered anyway.
    const auto inside = area.toFloat();
    return column.reduced (0.0f, corner).contains (inside) || column.reduced (corner, 0.0f).contains (inside);
}

void paintTextIfVisible (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> box, juce::Colour colour,
                         const juce::Font& font)
{
    // The box is rounded outward for this test, so a repaint that touches only a partly covered
    // edge pixel still draws the text.
    if (! g.clipRegionIntersects (box.getSmallestIntegerContainer()))
        return;
    g.setColour (colour);
    g.setFont (font);
    drawCentredText (g, text, box);
}
}

//==============================================================================
void HexleyEditor::paint (juce::Graphics& g)
{
    if (isFullPanel())
        paintFullPanel (g);
    else
        paintSingleSectionPanel (g);
}

//==============================================================================
void HexleyEditor::paintSingleSectionPanel (juce::Graphics& g)
{
    using namespace single;
    // On this panel the variant index is itself the section's row in the tables.
    const int section = variantIndex;
    const float width = (float) getWidth(), height = (float) getHeight();
    const float enable = sectionDial (section).enableLevel;

    const auto column = mapFromDesign (sectionColumns[(size_t) section]).toFloat();

    // The animation repaints the window every tick; there the opaque column image hides the
    // plate and the frame, so they are not filled only to be covered.
    const bool hiddenByColumn = images.columnImage.isValid() && isInsideRoundedColumn (g.getClipBounds(), column,
                                                                                       columnCorner * width);
    // Without a valid column image nothing would cover these fills, so they are then made whatever
    // the clip. The test uses the bounding box of the clip, so separate repaint areas count as one
    // large area.
    if (! hiddenByColumn)
    {
        g.fillAll (colours::surround);
        paintPlate (g, width, height);
    }
    paintTextIfVisible (g, makerNameText, textRow (width, height, makerTop, makerHeight), colours::makerName,
                        panelFont (makerFont * width, true));

    // The test includes the frame margin, so a repaint that touches only the ring around the
    // column still draws the frame.
    if (g.clipRegionIntersects (column.expanded (frameMargin * width).getSmallestIntegerContainer()))
    {
        if (! hiddenByColumn)
        {
            g.setColour (colours::columnFrame);
            g.fillRoundedRectangle (column.expanded (frameMargin * width), frameCorner * width);
            g.setColour (colours::columnWell);
            g.fillRoundedRectangle (column, columnCorner * width);
        }

        // Everything in the column lies inside its rounded corners: artwork, veil, window, title.
        juce::Graphics::ScopedSaveState inColumn (g);
        juce::Path corners;
        corners.addRoundedRectangle (column, columnCorner * width);
        // The rounded clip lasts until this block ends. The two text rows at the bottom are drawn
        // after it, because they lie outside the column and would be cut away.
        g.reduceClipRegion (corners);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        // JUCE draws images with the opacity of the current fill, so it is set explicitly rather
        // than left to whatever was drawn before.
        g.setOpacity (1.0f);
        g.drawImage (images.columnImage, column);

        if (enable < 1.0f)
        {
            // A quarter enabled gives 0.75 * 0.8 = 0.6 alpha. Even a fully bypassed section keeps
            // a fifth of its artwork visible.
            g.setColour (atAlpha (colours::sectionVeil, (1.0f - enable) * veilAlpha));
            g.fillRect (column);
        }

        // The window comes after the veil, so the veil does not darken it; the title follows so
        // that nothing covers it.
        if (g.clipRegionIntersects (sectionRects[(size_t) section]))
            drawSectionWindow (g, section);

        // The title sits lower than its design band, by 10 pixels at a width of 400.
        const auto titleBox = mapFromDesign (labelBands[(size_t) section])
                                  .translated (0, juce::roundToInt (titleDrop * width))
                                  .toFloat();
        paintTextIfVisible (g, panel::sectionTitles[(size_t) section], titleBox, titleColour (enable),
                            panelFont (titleFont * width, true));
    }

    paintTextIfVisible (g, companyNameText, textRow (width, height, companyTop, companyHeight), colours::companyName,
                        panelFont (companyFont * width, true));
    paintTextIfVisible (g, hintText, textRow (width, height, hintTop, hintHeight), colours::companyName,
                        panelFont (hintFont * width, false));
}

//==============================================================================
// On a high-density screen the editor-sized backdrop would be enlarged and look soft; there the
// backdrop comes from one made at the screen's pixels, on the first paint at that scale (the one
// image a paint may make: the scale is known only to the paint).
void HexleyEditor::paintBackdrop (juce::Graphics& g)
{
    // Until rescaleForFullPanel has made the backdrop, only the ground colour filled by
    // paintFullPanel shows.
    if (! images.scaledBackdrop.isValid())
        return;

    g.setOpacity (1.0f);
    const float displayScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (displayScale <= 1.0f)
    {
        // This image already has the size last given to rescaleForFullPanel, so it is drawn
        // without any scaling of its own.
        g.drawImageAt (images.scaledBackdrop, 0, 0);
        return;
    }

    const auto& sharp = images.backdropForDisplay (getWidth(), getHeight(), displayScale);
    // The scale uses the image's real size, since backdropForDisplay may have capped it. For an
    // editor 1024 wide and an image 2048 wide it is 0.5, which the screen's own scale of 2 brings
    // back to one image pixel per screen pixel.
    g.drawImageTransformed (sharp, juce::AffineTransform::scale ((float) getWidth() / (float) sharp.getWidth(),
                                                                 (float) getHeight() / (float) sharp.getHeight()));
}

void HexleyEditor::paintFullPanel (juce::Graphics& g)
{
    // The layers run from back to front. The meter comes after the limiter area so that the
    // limiter's veil does not cover it; it dims itself by the lamp level instead.
    g.fillAll (colours::fullPanelGround);
    paintBackdrop (g);
    paintBadgeAndInputLed (g);
    if (g.clipRegionIntersects (mapFromDesign (panel::cardClipArea)))
        paintCard (g);
    paintLimiterArea (g);
    paintSectionLayers (g);
    if (g.clipRegionIntersects (meterRect))
        paintMeter (g);
}

void HexleyEditor::paintBadgeAndInputLed (juce::Graphics& g)
{
    const auto& a = animation;
    const auto badgeArea = mapFromDesign (panel::makerBadge);
    if (g.clipRegionIntersects (badgeArea))
    {
        const auto badge = badgeArea.toFloat();
        const float bw = badge.getWidth(), bh = badge.getHeight();

        g.setColour (colours::badgeBody);
        g.fillRoundedRectangle (badge, 0.43f * bh);
        g.setColour (colours::badgeRim);
        g.drawRoundedRectangle (badge.reduced (0.6f), 0.41f * bh, 1.0f);

        const auto glow = badge.reduced (0.06f * bw, 1.0f);
        // The centre's alpha goes from 0.14 at rest to 0.34 at a full accent, and the colour fades
        // to nothing at the right edge of the glow.
        g.setGradientFill (painting::radialGradient (atAlpha (colours::badgeGlowCentre, 0.2f * a.badgeGlow + 0.14f),
                                                     glow.getCentre(), colours::badgeGlowEdge,
                                                     { glow.getRight(), glow.getCentreY() }));
        g.fillRoundedRectangle (glow, 0.33f * bh);

        // The blink is mixed in second, over the accent's result, and at most 32 percent of the
        // way, so a blink during an accent tints the ink without replacing its glow.
        const auto ink = colours::badgeInk.interpolatedWith (colours::badgeInkGlowing, a.badgeGlow)
                             .interpolatedWith (colours::badgeInkBlinking, 0.32f * a.blinkLevel);
        drawHexleyLogo (g, mapFromDesign (panel::badgeLogo).toFloat(), ink);
        g.setColour (ink);
        g.setFont (panelFont (0.62f * bh, true));
        drawCentredText (g, companyNameText, mapFromDesign (panel::badgeText).toFloat());

        const auto led = mapFromDesign (panel::badgeLed).toFloat();
        // The dark lamp is drawn at every badge repaint, and the red one goes over it at the
        // blink's level, so a fading blink uncovers it gradually.
        drawImageAtOpacity (g, images.lampOffImage, led, full::badgeLedOffOpacity);
        if (a.blinkLevel > 0.0f)
            drawImageAtOpacity (g, images.redLampImage, led, a.blinkLevel);
    }

    const auto inputLed = mapFromDesign (panel::inputLed);
    if (g.clipRegionIntersects (inputLed))
    {
        // Always lit; red over it for a moment when the input goes over full scale.
        drawImageAtOpacity (g, images.lampOnImage, inputLed.toFloat(), 1.0f);
        if (a.overFlash > full::overFlashVisible)
            drawImageAtOpacity (g, images.redLampImage, inputLed.toFloat(), a.overFlash);
    }
}

void HexleyEditor::paintLimiterArea (juce::Graphics& g)
{
    const float lamp = limiterSwitch.lampLevel;
    if (g.clipRegionIntersects (limiterRect))
    {
        const auto area = limiterRect.toFloat();
        // With the limiter off the veil has 0.39 alpha; as the lamp eases to 1 it clears
        // completely.
        g.setColour (atAlpha (colours::limiterVeil, (1.0f - lamp) * full::limiterVeilAlpha));
        g.fillRoundedRectangle (area, full::limiterVeilCorner * area.getWidth());
    }

    const auto labelColour = colours::limiterLabelOff.interpolatedWith (colours::limiterLabelOn, lamp);
    const auto labelFont = panelFont (full::limiterLabelFont * (float) getHeight(), true);
    const std::pair<const char*, juce::Rectangle<int>> labels[] { { "THRESHOLD", panel::thresholdLabel },
                                                                  { "RELEASE", panel::releaseLabel } };
    for (const auto& [text, designBox] : labels)
    {
        const auto box = mapFromDesign (designBox);
        if (! g.clipRegionIntersects (box))
            continue;
        g.setColour (labelColour);
        g.setFont (labelFont);
        // One line at most. A minimum scale of 0 asks JUCE for its default limit on squeezing the
        // text, not for unlimited squeezing.
        g.drawFittedText (text, box, juce::Justification::centred, 1, 0.0f);
    }
}

void HexleyEditor::paintSectionLayers (juce::Graphics& g)
{
    // The font depends only on the height, so one serves every title in the loop.
    const auto titleFont = panelFont (full::titleFont * (float) getHeight(), true);
    for (int section = 0; section < numSections; ++section)
    {
        const float enable = sectionDial (section).enableLevel;
        const auto column = mapFromDesign (sectionColumns[(size_t) section]);
        if (enable < 1.0f && g.clipRegionIntersects (column))
        {
            // As on the single-section panel, the veil goes under the window and the title, so the
            // title's dimming comes from titleColour alone.
            g.setColour (atAlpha (colours::sectionVeil, (1.0f - enable) * full::sectionVeilAlpha));
            g.fillRoundedRectangle (column.toFloat(), full::sectionVeilCorner);
        }

        if (g.clipRegionIntersects (sectionRects[(size_t) section]))
            drawSectionWindow (g, section);

        paintTextIfVisible (g, panel::sectionTitles[(size_t) section],
                            mapFromDesign (labelBands[(size_t) section]).toFloat(), titleColour (enable), titleFont);
    }
}

void HexleyEditor::paintMeter (juce::Graphics& g)
{
    using namespace full;
    const auto meter = meterRect.toFloat();
    g.setColour (colours::meterWell);
    g.fillRoundedRectangle (meter, meterCorner);

    const float lamp = limiterSwitch.lampLevel;
    // The count is fractional. A level of 0.25 gives 0.525 * 14 = 7.35 segments with the lamp
    // fully on and half that with the lamp at 0.5. The scale is full from a level of about 0.476.
    const float litCount = juce::jlimit (0.0f, 1.0f, meterFullScale * animation.meterLevel)
                           * (float) panel::meterSegments * lamp;

    const auto column = meter.reduced (meterInsetX * meter.getWidth(), meterInsetY * meter.getHeight());
    const float step = column.getHeight() / (float) panel::meterSegments;
    const float centreX = meter.getX() + meter.getWidth() / 2.0f;
    const float bottom = column.getBottom();
    // The meter takes the segment size from the dark image for all three kinds, which works
    // because rescaleForFullPanel gives them the same size.
    const int segmentWidth = images.segmentOffImage.getWidth(), segmentHeight = images.segmentOffImage.getHeight();

    juce::Graphics::ScopedSaveState inMeter (g);
    // The segments have their own fixed size, so the clip keeps any that reach past the meter's
    // edge from painting over the panel.
    g.reduceClipRegion (meterRect);
    for (int i = 0; i < panel::meterSegments; ++i)
    {
        // Drawn unscaled at whole pixels: the segment images already have their final size.
        const int x = juce::roundToInt (centreX - (float) segmentWidth / 2.0f);
        // Segments count up from the bottom, each centred in its step. With bottom 240, step 17
        // and segment height 13, the first lands at y 225 and the second at 208.
        const int y = juce::roundToInt (bottom - ((float) i + 0.5f) * step - (float) segmentHeight / 2.0f);
        // Dark segments stay at 0.45 opacity when the limiter is off and reach full opacity with
        // the lamp.
        g.setOpacity (segmentDarkOpacity + (1.0f - segmentDarkOpacity) * lamp);
        g.drawImageAt (images.segmentOffImage, x, y);

        // With a count of 7.35, segments 0 to 6 are fully lit, segment 7 gets 0.35, and from
        // segment 8 on the value is negative and nothing is laid over the dark image.
        const float lit = std::min (1.0f, litCount - (float) i);
        if (lit > 0.0f)
        {
            g.setOpacity (lit);
            // Only the top segment is red. It starts to light once the count passes 13, which with
            // the lamp fully on is a level of about 0.442.
            g.drawImageAt (i == panel::meterSegments - 1 ? images.redSegmentImage : images.segmentOnImage, x, y);
        }
    }
    g.setOpacity (1.0f);
}

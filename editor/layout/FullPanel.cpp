/*
 * Lays out, animates and paints the panel that shows every section at once. The constructor
 * prepares the images and attaches the controls, and resized() sets the design mapping from which
 * all bounds and picture sizes follow. On a tick, advanceControls() moves the eased levels on and
 * requests repaints only for areas whose state changed. paint() then draws from those levels,
 * bottom to top, skipping most parts that lie outside the clip. Images, controls and animation
 * state are shared through parts, so ticking and painting read the same values.
 */
#include "editor/layout/FullPanel.h"

#include "artwork/ArtworkGeometry.h"
#include "artwork/HexleyLogo.h"
#include "editor/painting/PaintingHelpers.h"
#include "editor/animation/PanelAnimation.h"
#include "editor/painting/PanelColours.h"
#include "editor/painting/PanelFonts.h"
#include "editor/geometry/PanelGeometry.h"
#include "editor/painting/PlayingCard.h"
#include "editor/pictures/SampledImage.h"

using painting::atAlpha;
using painting::drawCentredText;
using painting::drawImageAtOpacity;

namespace
{
namespace colours
{
const juce::Colour ground { 0xFFFFFFFF };
const juce::Colour limiterVeil { 0xFF272622 };
const juce::Colour limiterLabelOff { 0xFF34302B }, limiterLabelOn { 0xFF302011 };
const juce::Colour badgeBody { 0xFF121315 }, badgeRim { 0xFFAD895B };
const juce::Colour badgeGlowCentre { 0xFFE09840 }, badgeGlowEdge { 0x00FF971C };
const juce::Colour badgeInk { 0xFFF0DDAB }, badgeInkGlowing { 0xFFFFCC69 }, badgeInkBlinking { 0xFFFFA18A };
const juce::Colour meterWell { 0xFF382519 };
}   // namespace colours

constexpr float sectionVeilAlpha = 0.65f, sectionVeilCorner = 5.0f;
constexpr float titleFont = 0.045f, limiterLabelFont = 0.025f, valueFont = 0.037f;   // of H
constexpr float limiterVeilAlpha = 0.39f, limiterVeilCorner = 0.059f;
// With this factor a meter level of about 0.476 (1 / 2.1) already fills the column.
constexpr float meterCorner = 7.0f, meterFullScale = 2.1f;
// Fractions of the meter's size taken off each side, leaving 58 % of its width and 86 % of its
// height for the segments. Both rescaleImages and paintMeter use them, so picture size and spacing
// stay in step.
constexpr float meterInsetX = 0.21f, meterInsetY = 0.07f;
constexpr float segmentDarkOpacity = 0.45f;
constexpr float badgeLedOffOpacity = 0.72f, overFlashVisible = 0.001f;

const char* const companyNameText = "Corvane";
}   // namespace

FullPanel::FullPanel (PanelParts& partsToUse, juce::AudioProcessorValueTreeState& tree) : PanelLayout (partsToUse)
{
    auto& images = parts.images;
    auto& controls = parts.controls;
    // Must come before the attach calls below, which hand the knob and cap images to the controls.
    images.prepareFullPanel();
    for (const auto& row : sectionTable)
        addSectionWindow (row.id);

    controls.attachGainDials (tree, images.knobImage);
    // The first call runs when the section's amount changes, the second when its switch does.
    for (const auto& row : sectionTable)
        controls.attachSectionDial (tree, row.id, images.knobImage, repaintWindowOf (row.id),
                                    repaintDialAndWindowOf (row.id));
    controls.attachLimiterControls (tree, images.faderCapImage);

    // Children from bottom to top: the dials in panel order, the switch, the faders.
    for (int index = 0; index < panel::numDials; ++index)
        addAndMakeVisible (controls.dial (index));
    addAndMakeVisible (controls.limiterSwitch());
    for (auto& fader : controls.allFaders())
        addAndMakeVisible (fader);
}

FullPanel::~FullPanel() = default;

PanelLayout::Feeds FullPanel::getFeeds() const
{
    return { true, true, true };
}

bool FullPanel::hasBaseImage() const
{
    return parts.images.scaledBackdrop.isValid();
}

// The backdrop as paintBackdrop copies it.
const juce::Image* FullPanel::pictureUnderWindows (float displayScale)
{
    const auto& backdrop = parts.images.scaledBackdrop;
    // Without an opaque backdrop the ground colour shows through, so the backdrop alone would not
    // match what lies behind the windows. paint() uses the same test to decide whether to fill the
    // ground.
    if (! backdrop.isValid() || backdrop.hasAlphaChannel())
        return nullptr;
    return &backdropAt (displayScale);
}

// The backdrop at the screen's pixels: the editor-sized one, or on a high-density screen one made
// at its pixels for this size (on the first paint at that scale, the one image a paint may make:
// only the paint knows the scale).
const juce::Image& FullPanel::backdropAt (float displayScale)
{
    auto& images = parts.images;
    return displayScale == 1.0f ? images.scaledBackdrop
                                : images.backdropForDisplay (getWidth(), getHeight(), displayScale);
}

//==============================================================================
void FullPanel::resized()
{
    const float width = (float) getWidth(), height = (float) getHeight();
    // Set first, since every mapFromDesign call below depends on it. The axes scale separately: an
    // editor of 1024 x 342 gets 0.5 across and about 0.501 down.
    setMapping ({ width / (float) designWidth, height / (float) designHeight, 0, 0, 0.0f, 0.0f });

    placeDials();
    for (const auto& row : sectionTable)
        placeSectionWindow (row.id);
    placeLimiterControls();
    // Last, because the segment sizes come from the meterRect that placeLimiterControls has just
    // set.
    rescaleImages();
}

void FullPanel::placeDials()
{
    auto& controls = parts.controls;
    const float height = (float) getHeight();

    controls.dial (panel::inputDial).setBounds (mapFromDesign (panel::inputDialBounds));
    controls.dial (panel::outputDial).setBounds (mapFromDesign (panel::outputDialBounds));
    // Each dial is centred on its column: a centre of 500 and the width of 158 put its left edge
    // at 421 in the design grid.
    for (const auto& place : sectionPlaces)
        controls.sectionDial (place.id).setBounds (
            mapFromDesign ({ place.fullDialCentre - panel::sectionDialWidth / 2, panel::sectionDialTop,
                             panel::sectionDialWidth, panel::sectionDialHeight }));

    for (int index = 0; index < panel::numDials; ++index)
    {
        auto& dial = controls.dial (index);
        placeKnob (dial, index);
        if (dial.isSectionDial())
            styleValueText (dial, valueFont * height);
        else if (auto* textBox = dial.getTextBox())
            textBox->setFont (panelFont (valueFont * height, false));   // so "-24.0 dB" fits the smallest panel
    }
}

void FullPanel::placeLimiterControls()
{
    auto& controls = parts.controls;
    controls.limiterSwitch().setBounds (mapFromDesign (panel::limiterSwitchBounds));
    for (int f = 0; f < 2; ++f)
        controls.fader (f).setBounds (mapFromDesign (panel::faderBounds[(size_t) f]));

    // Kept as members because ticks and paints both use them; they change only here, on a resize.
    meterRect = mapFromDesign (panel::meterArea);
    limiterRect = mapFromDesign (panel::limiterArea);
}

void FullPanel::rescaleImages()
{
    // Segments overlap their neighbours, so each is larger than its share of the column.
    const float mw = (float) meterRect.getWidth(), mh = (float) meterRect.getHeight();
    // A meter 30 pixels wide leaves 17.4 between the insets, and 1.2 times that rounds to 21. The
    // outer max keeps the picture at least one pixel wide when the meter is tiny or empty.
    const int segmentWidth = std::max (1, juce::roundToInt (std::max (mw - 2.0f * meterInsetX * mw, 0.0f) * 1.2f));
    // A meter 200 pixels high leaves 172 for 14 segments, about 12.3 each; 1.9 times that rounds
    // to 23, so neighbours overlap by almost half.
    const int segmentHeight = std::max (1,
                                        juce::roundToInt (std::max (mh - 2.0f * meterInsetY * mh, 0.0f)
                                                          / (float) panel::meterSegments * 1.9f));
    parts.images.rescaleForFullPanel (getWidth(), getHeight(), segmentWidth, segmentHeight);
}

//==============================================================================
void FullPanel::advanceControls (const TickInputs& in, const EasingSteps& steps)
{
    auto& a = parts.animation;
    // Both results are stored before they are combined. Calling advanceBlink inside the || would
    // skip it on each tick where the badge had moved, and the blink would stall.
    const bool badgeMoved = advanceBadge (a, in, steps);
    const bool blinkMoved = advanceBlink (a, in.now, steps);
    if (badgeMoved || blinkMoved)
        requestRepaint (mapFromDesign (panel::makerBadge));
    if (advanceCardClock (a, in.now))
        requestRepaint (mapFromDesign (panel::cardClipArea));
    if (advanceInputOver (a, in, steps))
        requestRepaint (mapFromDesign (panel::inputLed));

    advanceLimiterControls (steps);
    advanceGainDial (panel::inputDial, steps);
    advanceGainDial (panel::outputDial, steps);
    for (const auto& row : sectionTable)
        advanceSectionDial (row.id, steps);

    if (advanceMeter (a, in))
        requestRepaint (meterRect);
}

void FullPanel::advanceLimiterControls (const EasingSteps& steps)
{
    auto& controls = parts.controls;
    auto& limiterSwitch = controls.limiterSwitch();
    const auto motion = limiterSwitch.advance (steps.k35, steps.k75);
    if (motion.lamp)
    {
        // The look must have the new level before the repaint, because the faders are drawn from
        // it. The whole limiter area is repainted since its veil fades with the lamp.
        controls.look().setFaderLampLevel (limiterSwitch.getLampLevel());
        requestRepaint (limiterRect);
    }
    // A press alone changes only the switch, so its own bounds are enough.
    if (motion.press)
        requestRepaint (limiterSwitch.getBounds());

    for (auto& fader : controls.allFaders())
        if (fader.advance (steps.k35))
            requestRepaint (fader.getBounds());
}

void FullPanel::advanceGainDial (int index, const EasingSteps& steps)
{
    auto& dial = parts.controls.dial (index);
    // Only the face result of the advance matters here; the dial's bounds are all that a gain dial
    // repaints.
    if (dial.advance (steps.k35, steps.k45, steps.k75).face)
        requestRepaint (dial.getBounds());
}

//==============================================================================
void FullPanel::paint (juce::Graphics& g)
{
    // An opaque backdrop covers the ground; filling it first would cost a tick as much as a copy.
    const auto& backdrop = parts.images.scaledBackdrop;
    if (! backdrop.isValid() || backdrop.hasAlphaChannel())
        g.fillAll (colours::ground);
    // The order sets what covers what: everything else goes over the backdrop, and the meter
    // follows the limiter veil so that the veil never dims it. The child controls are painted by
    // JUCE after this method returns.
    paintBackdrop (g);
    paintBadge (g);
    paintInputLed (g);
    if (g.clipRegionIntersects (mapFromDesign (panel::cardClipArea)))
        paintPlayingCard (g, parts.images, getMapping(), parts.animation.cardClock);
    paintLimiterArea (g);
    paintSectionColumns (g);
    if (g.clipRegionIntersects (meterRect))
        paintMeter (g);
}

// The backdrop is the picture behind everything, copied 1:1 from one made at the screen's pixels.
void FullPanel::paintBackdrop (juce::Graphics& g)
{
    if (! parts.images.scaledBackdrop.isValid())
        return;

    // Images are drawn with the opacity of the current fill, so it is reset to full before the
    // copy.
    g.setOpacity (1.0f);
    drawPictureOver (g, backdropAt (g.getInternalContext().getPhysicalPixelScaleFactor()), getLocalBounds());
}

void FullPanel::paintBadge (juce::Graphics& g)
{
    const auto badgeArea = mapFromDesign (panel::makerBadge);
    if (! g.clipRegionIntersects (badgeArea))
        return;

    const auto& a = parts.animation;
    const auto badge = badgeArea.toFloat();
    const float bw = badge.getWidth(), bh = badge.getHeight();

    g.setColour (colours::badgeBody);
    // Corner radii are fractions of the badge's height; 0.5 would make the ends full half circles,
    // so 0.43 falls just short of that.
    g.fillRoundedRectangle (badge, 0.43f * bh);
    g.setColour (colours::badgeRim);
    // The one-pixel line reaches half a pixel to either side, so insetting by 0.6 keeps the whole
    // rim inside the badge, which is the area a tick repaints.
    g.drawRoundedRectangle (badge.reduced (0.6f), 0.41f * bh, 1.0f);

    const auto glow = badge.reduced (0.06f * bw, 1.0f);
    // The centre's alpha runs from 0.14 at rest to 0.34 at full glow, and the gradient fades to
    // transparent at the right end, so its radius is half the glow's width.
    g.setGradientFill (painting::radialGradient (atAlpha (colours::badgeGlowCentre, 0.2f * a.badgeGlow + 0.14f),
                                                 glow.getCentre(), colours::badgeGlowEdge,
                                                 { glow.getRight(), glow.getCentreY() }));
    g.fillRoundedRectangle (glow, 0.33f * bh);

    // The glow blends the ink first, then the blink pulls the result at most 32 % of the way to
    // its own colour, so the glow still shows during a blink.
    const auto ink = colours::badgeInk.interpolatedWith (colours::badgeInkGlowing, a.badgeGlow)
                         .interpolatedWith (colours::badgeInkBlinking, 0.32f * a.blinkLevel);
    drawHexleyLogo (g, mapFromDesign (panel::badgeLogo).toFloat(), ink);
    g.setColour (ink);
    g.setFont (panelFont (0.62f * bh, true));
    drawCentredText (g, companyNameText, mapFromDesign (panel::badgeText).toFloat());

    const auto led = mapFromDesign (panel::badgeLed).toFloat();
    // The unlit lamp is always drawn underneath, so the red one can fade in and out over it.
    drawImageAtOpacity (g, parts.images.lampOffImage, led, badgeLedOffOpacity);
    if (a.blinkLevel > 0.0f)
        drawImageAtOpacity (g, parts.images.redLampImage, led, a.blinkLevel);
}

void FullPanel::paintInputLed (juce::Graphics& g)
{
    const auto inputLed = mapFromDesign (panel::inputLed);
    if (! g.clipRegionIntersects (inputLed))
        return;

    // Always lit; red over it for a moment when the input goes over full scale.
    const float overFlash = parts.animation.overFlash;
    drawImageAtOpacity (g, parts.images.lampOnImage, inputLed.toFloat(), 1.0f);
    // Skips the red picture once the flash has faded too far to see.
    if (overFlash > overFlashVisible)
        drawImageAtOpacity (g, parts.images.redLampImage, inputLed.toFloat(), overFlash);
}

void FullPanel::paintLimiterArea (juce::Graphics& g)
{
    // Read outside the clip test because the label colours below need it too.
    const float lamp = parts.controls.limiterSwitch().getLampLevel();
    if (g.clipRegionIntersects (limiterRect))
    {
        const auto area = limiterRect.toFloat();
        // The veil is strongest with the lamp out, at alpha 0.39; at half level it is 0.195, and
        // fully lit it vanishes.
        g.setColour (atAlpha (colours::limiterVeil, (1.0f - lamp) * limiterVeilAlpha));
        g.fillRoundedRectangle (area, limiterVeilCorner * area.getWidth());
    }

    const auto labelColour = colours::limiterLabelOff.interpolatedWith (colours::limiterLabelOn, lamp);
    const auto labelFont = panelFont (limiterLabelFont * (float) getHeight(), true);
    const std::pair<const char*, juce::Rectangle<int>> labels[] { { "THRESHOLD", panel::thresholdLabel },
                                                                  { "RELEASE", panel::releaseLabel } };
    for (const auto& [text, designBox] : labels)
    {
        const auto box = mapFromDesign (designBox);
        // Each label is tested against its own box, so it is drawn even when the clip misses
        // limiterRect.
        if (! g.clipRegionIntersects (box))
            continue;
        g.setColour (labelColour);
        g.setFont (labelFont);
        // One line at most. A minimum scale of 0 selects JUCE's default limit for squeezing text;
        // it does not allow unlimited squeezing.
        g.drawFittedText (text, box, juce::Justification::centred, 1, 0.0f);
    }
}

void FullPanel::paintSectionColumns (juce::Graphics& g)
{
    const auto font = panelFont (titleFont * (float) getHeight(), true);
    for (const auto& row : sectionTable)
    {
        const float enable = parts.controls.sectionDial (row.id).getEnableLevel();
        const auto& place = sectionPlace (row.id);
        const auto column = mapFromDesign (toRectangle (place.column));
        // A fully enabled section has no veil. At an enable level of 0.4 the veil's alpha is 0.6 x
        // 0.65 = 0.39. It goes down before the window and title, so it does not dim them; the
        // title takes its own colour from the same level.
        if (enable < 1.0f && g.clipRegionIntersects (column))
        {
            g.setColour (atAlpha (panelColours::sectionVeil, (1.0f - enable) * sectionVeilAlpha));
            g.fillRoundedRectangle (column.toFloat(), sectionVeilCorner);
        }

        if (g.clipRegionIntersects (getSectionRect (row.id)))
            drawSectionWindow (g, row.id);

        painting::drawCentredTextIfVisible (g, row.title, mapFromDesign (toRectangle (place.titleBand)).toFloat(),
                                            panelColours::titleColour (enable), font);
    }
}

void FullPanel::paintMeter (juce::Graphics& g)
{
    const auto& images = parts.images;
    const auto meter = meterRect.toFloat();
    g.setColour (colours::meterWell);
    g.fillRoundedRectangle (meter, meterCorner);

    const float lamp = parts.controls.limiterSwitch().getLampLevel();
    // The number of lit segments, with a fraction for the topmost. A level of 0.24 with the lamp
    // full gives 0.504 x 14, about 7.06. The lamp scales the count, so the column sinks to nothing
    // as the limiter is switched off.
    const float litCount = juce::jlimit (0.0f, 1.0f, meterFullScale * parts.animation.meterLevel)
        * (float) panel::meterSegments * lamp;

    const auto column = meter.reduced (meterInsetX * meter.getWidth(), meterInsetY * meter.getHeight());
    const float step = column.getHeight() / (float) panel::meterSegments;
    const float centreX = meter.getX() + meter.getWidth() / 2.0f;
    const float bottom = column.getBottom();
    // Sizes in editor pixels, used for placing; the pictures actually drawn come from
    // segmentsForDisplay at the screen's scale.
    const int segmentWidth = images.segmentOffImage.getWidth(), segmentHeight = images.segmentOffImage.getHeight();
    const float displayScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto segments = parts.images.segmentsForDisplay (displayScale);

    juce::Graphics::ScopedSaveState inMeter (g);
    // Holds the oversized segments inside the meter, the only area a change of level repaints. The
    // saved state restores the clip on return.
    g.reduceClipRegion (meterRect);
    // Segment 0 is at the bottom. Going upwards, each segment is drawn over the upper edge of the
    // one below.
    for (int i = 0; i < panel::meterSegments; ++i)
    {
        // Copied 1:1 to a whole editor pixel: the segments' pictures already have their final size
        // at the screen's pixels.
        const juce::Point<float> topLeft { (float) juce::roundToInt (centreX - (float) segmentWidth / 2.0f),
                                           (float) juce::roundToInt (bottom - ((float) i + 0.5f) * step
                                                                     - (float) segmentHeight / 2.0f) };
        // Converts to whole screen pixels: at a scale of 1.5, an editor y of 101 becomes 151.5 and
        // rounds to 152.
        const auto origin = (topLeft * displayScale).roundToInt();
        // Unlit segments stay visible at 45 % with the lamp out and reach full opacity with it
        // lit; half level gives 0.725.
        drawScreenPicture (g, segments.off, origin, segmentDarkOpacity + (1.0f - segmentDarkOpacity) * lamp);

        // With litCount at 7.06, segments 0 to 6 are capped at 1, segment 7 gets 0.06, and those
        // above go negative and are skipped.
        const float lit = std::min (1.0f, litCount - (float) i);
        // The top segment alone is red. With the lamp full it starts to light once litCount passes
        // 13, at a level of about 0.442.
        if (lit > 0.0f)
            drawScreenPicture (g, i == panel::meterSegments - 1 ? segments.red : segments.on, origin, lit);
    }
}

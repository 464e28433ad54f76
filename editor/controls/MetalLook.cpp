/*
 * Paints the panel's sliders and labels from values the controls have already eased, and changes
 * none of them. The slider methods cast to Dial or Fader to reach those values, and layer shadow,
 * picture and markings from back to front. The switched-off look is a wash over the same picture,
 * which fades as the enable or lamp level nears 1. Labels are engraved or drawn the standard way,
 * depending on a property they carry.
 */
#include "editor/controls/MetalLook.h"

#include "editor/controls/Dial.h"
#include "editor/controls/Fader.h"

#include "editor/painting/PaintingHelpers.h"
#include "editor/painting/PanelFonts.h"

using painting::atAlpha;

namespace
{
namespace colours
{
const juce::Colour knobWash { 0xFF777777 };
const juce::Colour rimTick { 0xFF24170E };
const juce::Colour pointerShadow { 0xFF160E08 };
const juce::Colour pointerRoot { 0xFFBFA78E }, pointerRootOff { 0xFF857E76 }, pointerTip { 0xFFFFECD1 };
const juce::Colour slotDark { 0xFF100B08 }, slotLight { 0xFF39271A };
const juce::Colour faderGlow { 0xFFFFCE72 }, faderGlowEnd { 0x00FF8C23 };
const juce::Colour faderScale { 0xFF89684B };
const juce::Colour thumbShadow { 0x98000000 };
const juce::Colour capWash { 0xFF302C29 };
const juce::Colour engravingShadow { 0xFF180F09 }, engravingHighlight { 0xFFBC9565 };
const juce::Colour engravingTop { 0xFFFFE7BB }, engravingBottom { 0xFFC49E6D };
}   // namespace colours

constexpr int rimTicks = 28;
constexpr float tickLightAngle = 5.64f;   // where the light falls on the knurl from
constexpr int faderScaleLines = 10;

// A point at an angle clockwise from twelve o'clock.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

void drawKnobRimTicks (juce::Graphics& g, juce::Point<float> centre, float knobWidth, float angle)
{
    // The ticks turn with the value; their shading stays put, lit from one side.
    const float thickness = std::max (0.012f * knobWidth, 0.48f);
    for (int i = 0; i < rimTicks; ++i)
    {
        const float tickAngle = angle + (float) i * juce::MathConstants<float>::twoPi / (float) rimTicks;
        // The cosine uses the tick's final angle, so a tick changes shade as it turns. The alpha
        // runs from about 0.11 opposite the light angle to 0.44 at it, roughly 323 degrees
        // clockwise from the top.
        g.setColour (atAlpha (colours::rimTick, (0.31f * std::cos (tickAngle - tickLightAngle) + 0.52f) * 0.53f));
        g.drawLine ({ onCircle (centre, 0.439f * knobWidth, tickAngle),
                      onCircle (centre, 0.48f * knobWidth, tickAngle) },
                    thickness);
    }
}

void drawKnobPointer (juce::Graphics& g, juce::Point<float> centre, float knobWidth, float angle, float enable)
{
    // Both ends are fractions of the knob's width, where 0.5 is the rim; the tip at 0.345 stops
    // short of the ticks, which begin at 0.439.
    const auto root = onCircle (centre, 0.18f * knobWidth, angle);
    const auto tip = onCircle (centre, 0.345f * knobWidth, angle);
    juce::Path pointer;
    pointer.startNewSubPath (root);
    pointer.lineTo (tip);

    g.setColour (colours::pointerShadow);
    // The wider dark stroke goes down first and shows as a border around the pointer. On a 100 px
    // knob the strokes are 6.2 and 3.2 px, leaving 1.5 px on each side.
    g.strokePath (pointer, { 0.062f * knobWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
    // Only the root greys as the section switches off; the tip keeps its colour.
    g.setGradientFill (
        painting::linearGradient (colours::pointerRoot.interpolatedWith (colours::pointerRootOff, 1.0f - enable), root,
                                  colours::pointerTip, tip));
    g.strokePath (pointer, { 0.032f * knobWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded });
}

void drawEngravedText (juce::Graphics& g, juce::Label& label)
{
    const auto bounds = label.getLocalBounds().toFloat();
    const float x = bounds.getX(), y = bounds.getY(), w = bounds.getWidth(), h = bounds.getHeight();
    const auto text = label.getText();
    // The same text area shifted by dy pixels, one pixel narrower at each side.
    const auto line = [&] (float dy)
    { return juce::Rectangle<float> (x + 1.0f, y + dy, std::max (0.0f, w - 2.0f), h); };

    g.setFont (label.getFont());
    g.setColour (atAlpha (colours::engravingShadow, 0.85f));
    // The dark copy sits a pixel low and the light one a pixel high; the face is drawn last, so
    // only their edges remain visible.
    painting::drawCentredText (g, text, line (1.0f));
    g.setColour (atAlpha (colours::engravingHighlight, 0.3f));
    painting::drawCentredText (g, text, line (-1.0f));
    g.setGradientFill (painting::linearGradient (colours::engravingTop, { 0.0f, y + 2.0f }, colours::engravingBottom,
                                                 { 0.0f, y + h - 2.0f }));
    painting::drawCentredText (g, text, line (0.0f));
}
}   // namespace

MetalLook::MetalLook() = default;

MetalLook::~MetalLook()
{
    faderCapImage = {};
}

void MetalLook::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float rotaryStartAngle,
                                  float rotaryEndAngle, juce::Slider& slider)
{
    // The bounds and slider position passed in are ignored: the dial supplies its own knob area
    // and eased position. A rotary slider that is not a Dial is left undrawn.
    auto* dial = dynamic_cast<Dial*> (&slider);
    if (dial == nullptr)
        return;

    // A pressed knob shrinks a little and sinks.
    const float press = dial->getPressGlow();
    const auto area = dial->getKnobArea();
    const float inset = 0.033f * area.getWidth() * press;
    // For a 100 px knob at full press the inset is 3.3 px and the drop 3.8 px, so the face is 93.4
    // px wide and its top moves down 7.1 px.
    const juce::Rectangle<float> knob { area.getX() + inset, area.getY() + inset + 0.038f * area.getHeight() * press,
                                        std::max (0.0f, area.getWidth() - 2.0f * inset),
                                        std::max (0.0f, area.getHeight() - 2.0f * inset) };
    const float w1 = knob.getWidth();
    const auto centre = knob.getCentre();
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const float spread = 0.075f * w1;
    // The shadow reaches 7.5% of the knob's width past either side. Its top is level with the
    // knob's when released, so the extra height all hangs below; pressing lifts and lightens it,
    // which makes the knob look closer to the panel.
    const juce::Rectangle<float> shadow { knob.getX() - spread, knob.getY() - 0.035f * press * w1,
                                          std::max (0.0f, w1 + 2.0f * spread),
                                          std::max (0.0f, knob.getHeight() + 2.0f * spread) };
    g.setGradientFill (painting::radialGradient (juce::Colours::black.withAlpha (0.66f - 0.22f * press),
                                                 shadow.getCentre(), juce::Colours::transparentBlack,
                                                 { shadow.getCentreX(), shadow.getBottom() }));
    g.fillEllipse (shadow);

    // The picture is drawn 4.9% of the width beyond the knob on every side, and the wash must use
    // the same rectangle to line up with it.
    const auto face = knob.expanded (0.049f * w1);
    // Images are drawn at the context's current opacity, so it is set to full after the shadow's
    // fill.
    g.setOpacity (1.0f);
    g.drawImage (dial->getKnobImage(), face);
    // At an enable level of 0.5 the wash has an alpha of 0.31, and at 0 it has 0.62; a fully
    // enabled dial skips it.
    if (dial->getEnableLevel() < 1.0f)
        painting::washImage (g, dial->getKnobImage(), face,
                             atAlpha (colours::knobWash, (1.0f - dial->getEnableLevel()) * 0.62f));

    // A display position of 0 lands on the start angle and 1 on the end angle.
    const float angle = rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * dial->getDisplayPosition();
    drawKnobRimTicks (g, centre, w1, angle);
    drawKnobPointer (g, centre, w1, angle, dial->getEnableLevel());
}

void MetalLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                  float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                  juce::Slider& slider)
{
    auto* fader = dynamic_cast<Fader*> (&slider);
    // Other sliders keep the framework's drawing.
    if (fader == nullptr)
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
        return;
    }

    const float w = (float) width;
    // The centre line lies left of the middle to leave room for the scale, which spans 0.65 to
    // 0.77 of the width.
    const float centreX = (float) x + 0.46f * w;
    const float top = (float) y + 3.0f, length = (float) height - 6.0f, bottom = top + length;
    // The thumb follows the eased value, not the raw one.
    const auto thumbY = (float) slider.getPositionOfValue ((double) fader->getDisplayedValue());

    // Both points share one height, so the slot shades from left to right.
    g.setGradientFill (painting::linearGradient (colours::slotDark, { centreX - 0.1f * w, top }, colours::slotLight,
                                                 { centreX + 0.1f * w, top }));
    g.fillRoundedRectangle (centreX - 0.1f * w - 0.5f, top - 0.5f, std::max (0.0f, 0.2f * w + 1.0f),
                            std::max (0.0f, length + 1.0f), 3.0f);

    // Below the thumb the slot glows while the limiter is on.
    g.setGradientFill (painting::linearGradient (atAlpha (colours::faderGlow, faderLampLevel), { centreX, thumbY },
                                                 colours::faderGlowEnd, { centreX, bottom }));
    // The height is held at zero in case the thumb sits below the slot's end.
    g.fillRect (juce::Rectangle<float> (centreX - 0.8f, thumbY, 1.6f, std::max (0.0f, bottom - thumbY)));

    g.setColour (colours::faderScale);
    // Dividing by one less than the count puts the first line at the top and the last at the
    // bottom: a 90 px slot has them 10 px apart.
    for (int i = 0; i < faderScaleLines; ++i)
        g.drawHorizontalLine (juce::roundToInt (top + (float) i * length / (float) (faderScaleLines - 1)),
                              centreX + 0.19f * w, centreX + 0.31f * w);

    const auto thumb = juce::Rectangle<float> (0.5f * w, 0.39f * w).withCentre ({ centreX, thumbY });
    // Growing by 0.04 and dropping by 0.06 of the width hides the shadow's top edge behind the
    // thumb and lets it show 0.1 below.
    const auto shadow = thumb.expanded (0.04f * w).translated (0.0f, 0.06f * w);
    g.setGradientFill (painting::radialGradient (colours::thumbShadow, shadow.getCentre(),
                                                 juce::Colours::transparentBlack,
                                                 { shadow.getCentreX(), shadow.getBottom() }));
    g.fillRoundedRectangle (shadow, 2.0f);

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (1.0f);
    g.drawImage (faderCapImage, thumb);
    // The cap greys as the lamp fades, up to an alpha of 0.54 with the limiter off.
    if (faderLampLevel < 1.0f)
        painting::washImage (g, faderCapImage, thumb, atAlpha (colours::capWash, (1.0f - faderLampLevel) * 0.54f));
}

void MetalLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // A label without the property reads as false here and gets the standard drawing, as does an
    // engraved one while its text is being edited.
    if (label.getProperties()["hexley-percent"] && ! label.isBeingEdited())
        drawEngravedText (g, label);
    else
        juce::LookAndFeel_V4::drawLabel (g, label);
}

juce::Label* MetalLook::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // The framework's box, set in the panel's own face rather than whatever sans the system has.
    label->setFont (panelFont (label->getFont().getHeight(), false));
    return label;
}

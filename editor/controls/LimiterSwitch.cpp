/*
 * Draws the limiter key from two levels between 0 and 1, one for the lamp and one for the press.
 * The tick eases them toward the button's toggle and down states, a click pushes the press level
 * straight to full, and painting only reads them.
 */
#include "editor/controls/LimiterSwitch.h"

#include "editor/animation/Easing.h"
#include "editor/painting/PaintingHelpers.h"
#include "editor/painting/PanelFonts.h"

namespace
{
namespace colours
{
const juce::Colour body { 0xFF20140C };
const juce::Colour keyTopOff { 0xFF544A3F }, keyTopOn { 0xFF98704A }, keyBottom { 0xFF25211E };
const juce::Colour edgeOff { 0xFF817266 }, edgeOn { 0xFFFFC270 };
// The edge colour has zero alpha, so the glow fades out completely at its radius.
const juce::Colour lampGlow { 0xFFFFBB55 }, lampGlowEdge { 0x00FF9F35 };
const juce::Colour lampOff { 0xFF645342 }, lampOn { 0xFFFFD484 };
const juce::Colour textOff { 0xFFC8BEB1 }, textOn { 0xFFFFE0A4 };
}   // namespace colours

// The least press drawn while the button is down, so the key sinks on the first paint instead of
// waiting for the easing.
constexpr float heldDownPress = 0.45f;
constexpr float lampDot = 3.2f, lampGlowRadius = 4.8f;

juce::Rectangle<float> circleAround (juce::Point<float> centre, float diameter)
{
    return juce::Rectangle<float> (diameter, diameter).withCentre (centre);
}
}   // namespace

LimiterSwitch::LimiterSwitch() = default;

LimiterSwitch::~LimiterSwitch() = default;

void LimiterSwitch::showCurrentState()
{
    lampLevel = getToggleState() ? 1.0f : 0.0f;
}

LimiterSwitch::Motion LimiterSwitch::advance (float k35, float k75)
{
    Motion motion;
    motion.lamp = easeToward (lampLevel, getToggleState() ? 1.0f : 0.0f, k75);
    // After a click the button is no longer down, so this same step lets the key rise again.
    motion.press = easeToward (pressLevel, isDown() ? 1.0f : 0.0f, k35);
    return motion;
}

void LimiterSwitch::clicked()
{
    // The toggle and the parameter change are the button's and its attachment's own.
    pressLevel = 1.0f;
    repaint();
}

void LimiterSwitch::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const float lamp = lampLevel;
    const float press = std::max (shouldDrawButtonAsDown ? heldDownPress : 0.0f, pressLevel);

    const auto outer = getLocalBounds().toFloat().reduced (0.7f);
    const float corner = 0.21f * outer.getHeight();
    g.setColour (colours::body);
    g.fillRoundedRectangle (outer, corner);

    // A pressed key shrinks a little and sinks.
    const float inset = 0.5f * press + 1.5f;
    // At rest the key sits 1.5 px inside the body on all sides. Fully pressed, the inset is 2 px
    // and the key drops 1.2 px, leaving 3.2 px above it and 0.8 px below. The sizes are held at
    // zero or more for very small buttons.
    const juce::Rectangle<float> key { outer.getX() + inset, outer.getY() + inset + 1.2f * press,
                                       std::max (0.0f, outer.getWidth() - 2.0f * inset),
                                       std::max (0.0f, outer.getHeight() - 2.0f * inset) };
    g.setGradientFill (painting::linearGradient (colours::keyTopOff.interpolatedWith (colours::keyTopOn, lamp),
                                                 key.getTopLeft(), colours::keyBottom, key.getBottomLeft()));
    g.fillRoundedRectangle (key, 0.75f * corner);

    g.setColour (colours::edgeOff.interpolatedWith (colours::edgeOn, lamp));
    g.drawRoundedRectangle (key.reduced (0.35f), 0.7f * corner, shouldDrawButtonAsHighlighted ? 0.9f : 0.55f);

    const juce::Point<float> lampCentre { key.getX() + 0.17f * key.getWidth(), key.getCentreY() };
    // The second point lies one glow radius to the right, which sets the gradient's reach. With
    // the lamp at 0 the centre is transparent too, so no glow shows.
    g.setGradientFill (painting::radialGradient (painting::atAlpha (colours::lampGlow, 0.55f * lamp), lampCentre,
                                                 colours::lampGlowEdge, lampCentre.translated (lampGlowRadius, 0.0f)));
    g.fillEllipse (circleAround (lampCentre, 2.0f * lampGlowRadius));
    g.setColour (colours::lampOff.interpolatedWith (colours::lampOn, lamp));
    g.fillEllipse (circleAround (lampCentre, lampDot));

    // The word follows the toggle at once; the lamp and colours catch up on the timer.
    g.setColour (colours::textOff.interpolatedWith (colours::textOn, lamp));
    g.setFont (panelFont (0.66f * key.getHeight(), true));
    // The text area runs from 18% of the key's width to its right edge, which centres the word at
    // 59%, clear of the lamp at 17%.
    painting::drawCentredText (g, getToggleState() ? "ON" : "OFF",
                               { key.getX() + 0.18f * key.getWidth(), key.getY(), 0.82f * key.getWidth(),
                                 key.getHeight() });
}

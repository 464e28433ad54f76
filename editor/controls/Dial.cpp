/*
 * Runs a slider whose shown values trail its real ones, and lets a section dial double as a
 * switch. For a section dial the press is held back from the slider until it has travelled far
 * enough to be a drag; a release before that toggles the section instead. The pressed and dragging
 * flags carry that decision from mouseDown through mouseDrag to mouseUp.
 */
#include "editor/controls/Dial.h"

#include "editor/animation/Easing.h"

namespace
{
// A press that travels this far (whole pixels) is a drag of the amount, not a click.
constexpr int dragThreshold = 4;
constexpr float pressGlowOnDown = 0.28f;
constexpr float pressGlowOnClick = 0.76f;
}   // namespace

Dial::Dial() = default;

Dial::~Dial() = default;

void Dial::setEnableParameter (juce::RangedAudioParameter& parameter) noexcept
{
    // Only the address is kept, so the parameter must outlive the dial's use of it.
    enableParameter = &parameter;
}

void Dial::showCurrentState()
{
    // The position is a 0 to 1 proportion, while the amount stays in the slider's own units.
    displayPosition = (float) valueToProportionOfLength (getValue());
    displayedAmount = (float) getValue();
    if (enableParameter != nullptr)
        enableLevel = enableParameter->getValue();
}

Dial::Motion Dial::advance (float k35, float k45, float k75)
{
    Motion motion;
    motion.face = easeToward (pressGlow, pressed ? 1.0f : 0.0f, k35);
    // The easing call stands left of the || so that it runs even when the glow has already moved.
    motion.face = easeToward (displayPosition, (float) valueToProportionOfLength (getValue()), k35) || motion.face;
    if (isSectionDial())
    {
        motion.enable = easeToward (enableLevel, enableParameter->getValue(), k75);
        motion.amount = easeToward (displayedAmount, (float) getValue(), k45);
    }
    return motion;
}

void Dial::setKnob (juce::Rectangle<float> area, juce::Image image)
{
    knobArea = area;
    knobImage = std::move (image);
}

juce::Label* Dial::getTextBox() const noexcept
{
    // The slider keeps its value box as a child of its own.
    for (auto* child : getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

void Dial::toggleSection()
{
    if (enableParameter == nullptr)
        return;

    enableParameter->beginChangeGesture();
    // The parameter's value is normalised, so anything below 0.5 counts as off and flips to 1.
    enableParameter->setValueNotifyingHost (enableParameter->getValue() < 0.5f ? 1.0f : 0.0f);
    enableParameter->endChangeGesture();
}

bool Dial::hasMovedFarEnoughToDrag (const juce::MouseEvent& e) const
{
    // Once a drag has begun it stays one, even if the pointer returns to its starting point.
    return dragging || e.getDistanceFromDragStart() >= dragThreshold;
}

void Dial::mouseDown (const juce::MouseEvent& e)
{
    // On a section dial a press without the left button leaves this false, so the drag and release
    // that follow do nothing.
    pressed = e.mods.isLeftButtonDown();
    if (pressed)
    {
        pressGlow = std::max (pressGlow, pressGlowOnDown);
        repaint();
    }

    // A section dial waits to see whether this press is a click or a drag.
    if (! isSectionDial())
        juce::Slider::mouseDown (e);
}

void Dial::mouseDrag (const juce::MouseEvent& e)
{
    if (! isSectionDial())
    {
        juce::Slider::mouseDrag (e);
        return;
    }

    if (! pressed || ! hasMovedFarEnoughToDrag (e))
        return;

    if (! dragging)
    {
        // Start the value drag from where the button went down, not from here.
        juce::Slider::mouseDown (e.withNewPosition (e.mouseDownPosition));
        dragging = true;
    }
    juce::Slider::mouseDrag (e);
}

void Dial::mouseUp (const juce::MouseEvent& e)
{
    if (isSectionDial() && pressed && ! dragging)
    {
        pressGlow = std::max (pressGlow, pressGlowOnClick);
        toggleSection();
        repaint();
    }
    else if (dragging || ! isSectionDial())
    {
        // The slider gets a release only if it was given the matching press.
        juce::Slider::mouseUp (e);
    }

    pressed = false;
    dragging = false;
}

bool Dial::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (isSectionDial() && key.getKeyCode() == juce::KeyPress::spaceKey && ! mods.isShiftDown() && ! mods.isCtrlDown()
        && ! mods.isAltDown())
    {
        toggleSection();
        return true;
    }
    return juce::Slider::keyPressed (key);
}

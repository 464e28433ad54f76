#include "editor/HexleyEditor.h"

namespace
{
// A press that travels this far (whole pixels) is a drag of the amount, not a click.
constexpr int dragThreshold = 4;
constexpr float pressGlowOnDown = 0.28f;
constexpr float pressGlowOnClick = 0.76f;
}

HexleyEditor::Dial::Dial() = default;

HexleyEditor::Dial::~Dial() = default;

void HexleyEditor::Dial::toggleSection()
{
    if (enableParameter == nullptr)
        return;

    enableParameter->beginChangeGesture();
    enableParameter->setValueNotifyingHost (enableParameter->getValue() < 0.5f ? 1.0f : 0.0f);
    enableParameter->endChangeGesture();
}

bool HexleyEditor::Dial::hasMovedFarEnoughToDrag (const juce::MouseEvent& e) const
{
    return dragging || e.getDistanceFromDragStart() >= dragThreshold;
}

void HexleyEditor::Dial::mouseDown (const juce::MouseEvent& e)
{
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

void HexleyEditor::Dial::mouseDrag (const juce::MouseEvent& e)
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

void HexleyEditor::Dial::mouseUp (const juce::MouseEvent& e)
{
    if (isSectionDial() && pressed && ! dragging)
    {
        pressGlow = std::max (pressGlow, pressGlowOnClick);
        toggleSection();
        repaint();
    }
    else if (dragging || ! isSectionDial())
    {
        juce::Slider::mouseUp (e);
    }

    pressed = false;
    dragging = false;
}

bool HexleyEditor::Dial::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    if (isSectionDial() && key.getKeyCode() == juce::KeyPress::spaceKey
        && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown())
    {
        toggleSection();
        return true;
    }
    return juce::Slider::keyPressed (key);
}

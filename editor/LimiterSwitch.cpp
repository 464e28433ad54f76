#include "editor/HexleyEditor.h"

HexleyEditor::LimiterSwitch::LimiterSwitch() = default;

HexleyEditor::LimiterSwitch::~LimiterSwitch() = default;

void HexleyEditor::LimiterSwitch::clicked()
{
    // The toggle and the parameter change are the button's and its attachment's own.
    pressLevel = 1.0f;
    repaint();
}

void HexleyEditor::LimiterSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colour (0xFF20140C));
    g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (0.7f), 3.0f);
    g.setColour (getToggleState() ? juce::Colour (0xFFFFE0A4) : juce::Colour (0xFFC8BEB1));
    g.drawText (getToggleState() ? "ON" : "OFF", getLocalBounds(), juce::Justification::centred);
}

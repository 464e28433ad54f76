/*
 * Draws a dial as a knob picture with a pointer line over it, turned to the dial's eased position,
 * and passes linear sliders, labels and slider text boxes on to JUCE's LookAndFeel_V4.
 */
#include "editor/HexleyEditor.h"

HexleyEditor::MetalLook::MetalLook() = default;

HexleyEditor::MetalLook::~MetalLook()
{
    faderCapImage = {};
}

void HexleyEditor::MetalLook::drawRotarySlider (juce::Graphics& g, int, int, int, int, float, float rotaryStartAngle,
                                                float rotaryEndAngle, juce::Slider& slider)
{
    auto* dial = dynamic_cast<Dial*> (&slider);
    // The knob picture and its area belong to the Dial, so a rotary slider of another type draws
    // nothing.
    if (dial == nullptr)
        return;

    const auto knob = dial->knobArea;
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (dial->knobImage, knob);

    // The angle comes from displayPosition, which advanceDial eases once per tick, so the pointer
    // glides after the value instead of jumping with it.
    const float angle = rotaryStartAngle + (rotaryEndAngle - rotaryStartAngle) * dial->displayPosition;
    const auto centre = knob.getCentre();
    // On a knob 100 pixels wide the pointer runs from 18 to 34.5 pixels from the centre and is 3.2
    // thick.
    const auto tip = centre.getPointOnCircumference (0.345f * knob.getWidth(), angle);
    const auto root = centre.getPointOnCircumference (0.18f * knob.getWidth(), angle);
    g.setColour (juce::Colour (0xFFFFECD1));
    g.drawLine ({ root, tip }, 0.032f * knob.getWidth());
}

void HexleyEditor::MetalLook::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float minSliderPos, float maxSliderPos,
                                                juce::Slider::SliderStyle style, juce::Slider& slider)
{
    juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style, slider);
}

void HexleyEditor::MetalLook::drawLabel (juce::Graphics& g, juce::Label& label)
{
    juce::LookAndFeel_V4::drawLabel (g, label);
}

juce::Label* HexleyEditor::MetalLook::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    if (auto* dial = dynamic_cast<Dial*> (&slider))
        dial->textBox = label;
    return label;
}

#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of every dial and fader: a photographed knob under a drawn pointer and knurl, a slot
// fader with a photographed cap, and the engraved value text of the section dials.
class MetalLook : public juce::LookAndFeel_V4
{
public:
    MetalLook();
    ~MetalLook() override;

    void setFaderCapImage (juce::Image image) { faderCapImage = std::move (image); }
    const juce::Image& getFaderCapImage() const noexcept { return faderCapImage; }
    // The limiter switch's lamp: the faders glow and their caps lose their grey with it.
    void setFaderLampLevel (float level) noexcept { faderLampLevel = level; }

    void drawLabel (juce::Graphics&, juce::Label&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

private:
    juce::Image faderCapImage;
    float faderLampLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MetalLook)
};

#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

// A rotary control, drawn by MetalLook. A section dial also switches its section: a left click
// that moves less than 4 pixels, or Space, toggles it; a press that moves further drags the
// amount. What it shows (pointer, press glow and, for a section, its amount and on/off level)
// eases toward the control's state once per panel tick.
class Dial : public juce::Slider
{
public:
    // What one tick moved, so that the panel repaints only that.
    struct Motion
    {
        bool face = false;     // the pointer or the press glow: the dial itself
        bool enable = false;   // the section's on/off level: its whole column
        bool amount = false;   // the section's amount: its window
    };

    Dial();
    ~Dial() override;

    // Makes this the dial of a section switched by the parameter.
    void setEnableParameter (juce::RangedAudioParameter& parameter) noexcept;
    bool isSectionDial() const noexcept { return enableParameter != nullptr; }
    // Flips the section as one host gesture.
    void toggleSection();

    // Starts every shown value at the control's current state, without easing.
    void showCurrentState();
    Motion advance (float k35, float k45, float k75);

    float getDisplayPosition() const noexcept { return displayPosition; }
    float getPressGlow() const noexcept { return pressGlow; }
    float getEnableLevel() const noexcept { return enableLevel; }
    float getDisplayedAmount() const noexcept { return displayedAmount; }
    bool isPressed() const noexcept { return pressed; }
    bool isDragging() const noexcept { return dragging; }

    // Poses the shown values directly, as the panel-shot tool and the tests do.
    void setDisplayPosition (float position) noexcept { displayPosition = position; }
    void setPressGlow (float glow) noexcept { pressGlow = glow; }
    void setEnableLevel (float level) noexcept { enableLevel = level; }
    void setDisplayedAmount (float amount) noexcept { displayedAmount = amount; }

    // The knob face, relative to the dial, and its picture made for that size.
    void setKnob (juce::Rectangle<float> area, juce::Image image);
    juce::Rectangle<float> getKnobArea() const noexcept { return knobArea; }
    const juce::Image& getKnobImage() const noexcept { return knobImage; }

    // The value box under (or above) the knob, once the look has made it.
    juce::Label* getTextBox() const noexcept;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    bool hasMovedFarEnoughToDrag (const juce::MouseEvent&) const;

    juce::RangedAudioParameter* enableParameter = nullptr;
    juce::Image knobImage;
    juce::Rectangle<float> knobArea;
    float enableLevel = 1.0f;
    float pressGlow = 0.0f;
    float displayedAmount = 0.0f;
    float displayPosition = 0.0f;
    bool pressed = false;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dial)
};

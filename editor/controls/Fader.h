#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A vertical limiter slider, drawn by MetalLook; its thumb follows an eased copy of the value.
class Fader : public juce::Slider
{
public:
    Fader();
    ~Fader() override;

    // Starts the thumb at the current value, without easing.
    void showCurrentState();
    // Returns whether the thumb moved.
    bool advance (float k35);

    float getDisplayedValue() const noexcept { return displayedValue; }

private:
    float displayedValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fader)
};

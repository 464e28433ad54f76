#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The limiter's on/off key with its lamp. The word follows the toggle at once; the lamp and the
// key's press ease on the panel's tick.
class LimiterSwitch : public juce::ToggleButton
{
public:
    // What one tick moved.
    struct Motion
    {
        bool lamp = false;    // lights the whole limiter area
        bool press = false;   // the key only
    };

    LimiterSwitch();
    ~LimiterSwitch() override;

    // Starts the lamp at the current toggle state, without easing.
    void showCurrentState();
    Motion advance (float k35, float k75);

    float getLampLevel() const noexcept { return lampLevel; }
    // Poses the lamp directly, as the tests do.
    void setLampLevel (float level) noexcept { lampLevel = level; }

    void clicked() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    float lampLevel = 0.0f;
    float pressLevel = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LimiterSwitch)
};

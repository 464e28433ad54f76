#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>

// Whether a component is on screen, for a timer that asks on every tick: it and every parent
// visible, in a window that is not minimised. The framework's own isShowing() asks the window
// system whether the window is minimised on every call, a round trip to the display server sixty
// times a second; here that question is asked at most every minimisedCheckMs.
class ShowingCheck
{
public:
    static constexpr double minimisedCheckMs = 250.0;

    bool isShowing (const juce::Component&, double nowMs);

private:
    // Never yet: the first call asks.
    double lastAskedMs = -std::numeric_limits<double>::infinity();
    bool minimised = false;
};

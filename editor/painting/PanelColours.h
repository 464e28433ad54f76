#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours both layouts give a section's column: the grey veil over a switched-off section
// and its title, cream when on and grey when off.
namespace panelColours
{
const juce::Colour sectionVeil { 0xFF454545 };
const juce::Colour titleOff { 0xFFA7A29A }, titleOn { 0xFFF9E6C6 };

inline juce::Colour titleColour (float enableLevel)
{
    return titleOff.interpolatedWith (titleOn, enableLevel);
}
}   // namespace panelColours

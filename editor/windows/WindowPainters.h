#pragma once

#include "editor/windows/SectionWindow.h"

// One painter per section's window, each in its own file. They draw at the opacity the caller
// set and may change the graphics state freely: drawSectionWindow saves and restores it.
namespace windows
{
void drawBody (juce::Graphics&, const WindowScene&);
void drawTape (juce::Graphics&, const WindowScene&);
void drawSheen (juce::Graphics&, const WindowScene&);
void drawAttack (juce::Graphics&, const WindowScene&);
void drawDensity (juce::Graphics&, const WindowScene&);
}

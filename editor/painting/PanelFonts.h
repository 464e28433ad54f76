#pragma once

#include <juce_graphics/juce_graphics.h>

// Every text of the panel is set in the sans face compiled into the plug-in, so it looks the same
// on every machine whatever fonts the system has.
juce::Font panelFont (float height, bool bold);
juce::Typeface::Ptr panelTypeface (bool bold);

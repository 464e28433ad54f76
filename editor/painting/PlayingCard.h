#pragma once

#include "editor/geometry/DesignMapping.h"
#include "editor/pictures/PanelImages.h"

// The playing card in the full panel's card area at a point of its 24.78 s cycle: a face at rest,
// or, during a change, the old face lifting away and the new one dropping in over it.
void paintPlayingCard (juce::Graphics&, const PanelImages&, const DesignMapping&, float cardClock);

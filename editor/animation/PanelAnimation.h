#pragma once

#include "editor/animation/AnimationState.h"
#include "editor/animation/TickInputs.h"

// The panel's animation rules: once per visible tick every moving value eases toward its target.
// Each rule says whether its value moved, so that the layout repaints only that region and a
// settled panel asks for nothing.

// The input level, the beat and the accents every window follows. (Each section's window moves
// its own parts: editor/windows/.)
SharedMotion advanceSharedAnimation (AnimationState&, const TickInputs&, const EasingSteps&);

// The full panel's badge, blink, card, input LED and gain-reduction meter.
bool advanceBadge (AnimationState&, const TickInputs&, const EasingSteps&);
bool advanceBlink (AnimationState&, double now, const EasingSteps&);
bool advanceCardClock (AnimationState&, double now);
bool advanceInputOver (AnimationState&, const TickInputs&, const EasingSteps&);
bool advanceMeter (AnimationState&, const TickInputs&);

#pragma once

#include "editor/animation/AnimationState.h"
#include "editor/animation/TickInputs.h"
#include "processor/interface/SectionRegistry.h"

#include <array>

// The panel's animation rules: once per visible tick every moving value eases toward its target.
// Each rule says whether its value moved, so that the layout repaints only that region and a
// settled panel asks for nothing.

// The input level, the beat and the accents every window follows.
SharedMotion advanceSharedAnimation (AnimationState&, const TickInputs&, const EasingSteps&);

// What a section's dial shows: its eased amount and on/off level.
struct SectionLevels
{
    float amount = 0.0f;
    float enable = 1.0f;
};

// The section windows' own motion (reels, filmstrip, sphere); true where a window changed.
std::array<bool, numSections> advanceSectionWindows (AnimationState&, const TickInputs&, const SharedMotion&,
                                                     const std::array<SectionLevels, numSections>&, float k75);

// The full panel's badge, blink, card, input LED and gain-reduction meter.
bool advanceBadge (AnimationState&, const TickInputs&, const EasingSteps&);
bool advanceBlink (AnimationState&, double now, const EasingSteps&);
bool advanceCardClock (AnimationState&, double now);
bool advanceInputOver (AnimationState&, const TickInputs&, const EasingSteps&);
bool advanceMeter (AnimationState&, const TickInputs&);

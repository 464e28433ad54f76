#pragma once

#include <juce_core/juce_core.h>

// Everything on the panel that moves, bar the section windows' own parts (each window keeps its
// own), advanced once per visible timer tick and only read by paint.
// Times are milliseconds of the high-resolution counter; angles are radians.
struct AnimationState
{
    float levelGlow = 0.0f;       // smoothed input level
    float transientPeak = 0.0f;   // decaying peak of the level's rises
    float pulsePhase = 0.0f;      // beat phase, locked to the host while it plays
    float pulseGlow = 0.0f;       // beat pulse scaled by the level
    float highGlow = 0.0f;        // smoothed high-band level
    float beatDecay = 0.0f;       // accent that decays after each beat
    float overFlash = 0.0f;       // red flash of the input LED
    float accentGlow = 0.0f;      // beat pulse gated by the low band
    float midFollower = 0.0f;     // slow follower of the mid band, for the badge's accent detector
    float badgeGlow = 0.0f;
    float cardClock = 0.0f;   // seconds within the card's 24.78 s cycle
    double overFlashUntil = 0.0;
    float meterLevel = 0.0f;   // follows limiterReduction
    double cardClockStart = 0.0;
    juce::Random random;
    double nextBlinkTime = 0.0;
    double blinkUntil = 0.0;
    float blinkLevel = 0.0f;
};

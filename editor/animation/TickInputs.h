#pragma once

#include "editor/animation/Easing.h"

// What one visible tick hands the animation: the time step and the display values read.
struct TickInputs
{
    double now = 0.0;
    float dt = 0.0f;
    bool newData = false;
    bool beatLocked = false;   // the host's beat phase was taken on this tick
    float inputLevel = 0.0f, highBandLevel = 0.0f, lowBandLevel = 0.0f, midBandLevel = 0.0f;
    float tempoBpm = 0.0f;
    bool inputOver = false;
    float limiterReduction = 0.0f;
};

// The easing coefficients of one tick for the panel's three time constants (35, 45 and 75 ms).
struct EasingSteps
{
    explicit EasingSteps (float dt) noexcept
        : k35 (easingCoefficient (dt, 0.035f)),
          k45 (easingCoefficient (dt, 0.045f)),
          k75 (easingCoefficient (dt, 0.075f))
    {
    }

    float k35, k45, k75;
};

// What the shared animation did on this tick, for the section windows to follow.
struct SharedMotion
{
    float beatsPerSecond = 0.0f;
    bool levelMoved = false, pulseMoved = false, accentMoved = false;
};

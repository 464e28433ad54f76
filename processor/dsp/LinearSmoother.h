#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// A parameter value that moves to a new target along a straight ramp of a fixed number of steps,
// the way the framework's linear SmoothedValue does. A new target during a ramp restarts the ramp
// from the present value.
class LinearSmoother
{
public:
    // Sets the ramp length and snaps to value, with no ramp running.
    void reset (int newRampLength, float value) noexcept
    {
        rampLength = newRampLength;
        current = value;
        target = value;
        countdown = 0;
    }

    void setTarget (float newTarget) noexcept
    {
        if (approximatelyEqual (newTarget, target))
            return;

        if (rampLength <= 0)
        {
            reset (rampLength, newTarget);
            return;
        }

        target = newTarget;
        countdown = rampLength;
        step = (target - current) / (float) countdown;
    }

    // Moves one step along the ramp and returns the value for that step.
    float advance() noexcept
    {
        if (countdown > 0)
        {
            --countdown;
            current = countdown > 0 ? current + step : target;
        }
        return current;
    }

    bool isRamping() const noexcept { return countdown > 0; }
    float value() const noexcept { return current; }
    int stepsLeft() const noexcept { return countdown; }
    int getRampLength() const noexcept { return rampLength; }

private:
    // Equal within the float epsilon relative to the larger magnitude, or within the smallest
    // normal float; non-finite values only equal themselves.
    static bool approximatelyEqual (float a, float b) noexcept
    {
        if (! (std::isfinite (a) && std::isfinite (b)))
            return a == b;

        const float difference = std::abs (a - b);
        return difference <= std::numeric_limits<float>::min()
            || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
    }

    float current = 0.0f;
    float target = 0.0f;
    int countdown = 0;
    float step = 0.0f;
    int rampLength = 0;
};

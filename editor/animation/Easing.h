#pragma once

#include <cmath>

// The panel's one easing rule: move a fraction k of the way to the target and snap once within
// 0.002, so a settled value stops asking for repaints. Returns whether the value moved.
inline bool easeToward (float& value, float target, float k) noexcept
{
    if (value == target)
        return false;

    // A value gone non-finite would never come back by easing; it restarts at its target.
    if (! std::isfinite (value))
    {
        value = target;
        return true;
    }

    value += (target - value) * k;
    if (std::abs (target - value) < 0.002f)
        value = target;
    return true;
}

// The coefficient of a one-pole step of dt seconds with the given time constant.
inline float easingCoefficient (float dt, float timeConstant) noexcept
{
    return 1.0f - std::exp (-dt / timeConstant);
}

// Rising and falling values ease at different speeds.
inline float risingOrFalling (float value, float target, float kRising, float kFalling) noexcept
{
    return target > value ? kRising : kFalling;
}

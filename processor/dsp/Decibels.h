#pragma once

#include <cmath>

// Level in dB to a gain factor; anything at or below -100 dB is silence.
inline float decibelsToGain (float decibels) noexcept
{
    return decibels > -100.0f ? std::pow (10.0f, 0.05f * decibels) : 0.0f;
}

#pragma once

#include <cmath>

// Infinite and NaN samples count as silence wherever the processor must not carry them on.
inline float finiteOrZero (float sample) noexcept { return std::isfinite (sample) ? sample : 0.0f; }

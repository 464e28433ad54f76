#pragma once

namespace lanes
{
// The last argument and result of a costly per-lane function, carried from call to call: ramps
// hold most amounts still, so most lanes repeat the one before.
struct LaneMemo
{
    float argument = 0.0f;
    float result = 0.0f;
    bool valid = false;
};
}   // namespace lanes

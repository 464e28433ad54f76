#pragma once

// The ids of the parameters that belong to no section (the sections' own are in the registry,
// processor/interface/SectionRegistry.h). Hosts store them in projects: they never change.
namespace parameterIds
{
constexpr const char* input = "in";
constexpr const char* output = "out";
constexpr const char* limiterEnabled = "limiter_enabled";
constexpr const char* limiterThreshold = "limiter_threshold";
constexpr const char* limiterRelease = "limiter_release";
}   // namespace parameterIds

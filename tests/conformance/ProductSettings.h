#pragma once

#include "tests/conformance/ConformanceProducts.h"
#include "tests/conformance/Vst3Session.h"

#include <random>

// Settings the suite puts products in, through the host's parameters.
namespace ProductSettings
{
// Every section working hard; in the full chain also +6 dB of input gain and the limiter on at
// its default threshold.
void working (Vst3Session& session, const ConformanceProduct& product);

// Sets one parameter by its host name; fails the test if the product lacks it.
void set (Vst3Session& session, const char* name, double normalised);

// Every parameter at a random value from this generator; switches on or off, as hosts send them.
void random (Vst3Session& session, std::mt19937& generator);
}   // namespace ProductSettings

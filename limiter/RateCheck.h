#pragma once

// The sample-rate range that the limiter engine and its resamplers accept.
constexpr double lowestReconstructionRate = 8000.0;
constexpr double highestReconstructionRate = 384000.0;

// Returns the rate as the engine stores it (rounded to single precision and back), or throws
// std::invalid_argument("supported reconstruction rates: 8000..384000 Hz") for a rate that is
// infinite, NaN, below 8000 or above 384000.
double checkedReconstructionRate (double rate);

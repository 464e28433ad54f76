#pragma once

#include <vector>

// Plain level figures of a stretch of samples, linear (full scale 1.0) unless named in decibels.
double peakOf (const std::vector<float>& samples);
double rmsOf (const std::vector<float>& samples);

// Peak over RMS, in dB: how far the loudest moment stands above the average level.
double crestFactorDecibels (const std::vector<float>& samples);
